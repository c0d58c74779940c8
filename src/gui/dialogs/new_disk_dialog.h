#pragma once

// New floppy image: a file, a volume name and one of the geometries the drive's controller offers; on OK the
// initialised disk is written. The file chooser and the overwrite question come in from outside, so a test
// answers them without a native dialog.

#include "media/ti_disk.h"

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;

namespace gui {

class NewDiskDialog : public QDialog {
    Q_OBJECT

public:
    // Returns the chosen path, or empty when the user cancelled.
    using FileChooser = std::function<QString(QWidget *parent, const QString &start)>;
    // True when the user agrees.
    using Question = std::function<bool(QWidget *parent, const QString &text)>;

    // Without a chooser or a question, Qt's own file dialog and message box ask.
    NewDiskDialog(const QList<media::NewDiskFormat> &formats, const QString &folder, FileChooser chooser = {},
                  Question ask = {}, QWidget *parent = nullptr);

    // The image written on OK; empty before.
    QString writtenPath() const { return m_written; }

    void accept() override;

private:
    void browse();

    QList<media::NewDiskFormat> m_formats;
    QString m_folder;
    FileChooser m_chooser;
    Question m_ask;
    QLineEdit *m_file;
    QLineEdit *m_volume;
    QListWidget *m_list;
    QLabel *m_error;
    QString m_written;
};

} // namespace gui
