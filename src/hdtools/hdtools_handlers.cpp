// The hard disk image tab: creates empty CHD images and converts images into uncompressed ones with chdman.
#include "app/files.h"
#include "app/main_window.h"
#include "hdtools/chd.h"
#include "outside/chdman.h"
#include "ui_brambix.h"

#include <QApplication>
#include <QFileInfo>
#include <QStatusBar>

using app::Dialogs;

namespace {

// The window shows that it waits: chdman runs on the GUI thread and the window cannot respond meanwhile.
class BusyWindow {
public:
    // Pushes the wait cursor onto the application's cursor stack and shows the message at once.
    // The destructor undoes both, so an early return or an exception inside the scope cannot leave
    // the cursor waiting.
    BusyWindow(QMainWindow &window, const QString &message) : m_window(window) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_window.statusBar()->showMessage(message);
        m_window.statusBar()->repaint(); // no event loop runs until chdman ends
    }
    ~BusyWindow() {
        m_window.statusBar()->clearMessage();
        QApplication::restoreOverrideCursor();
    }
    // A copy would pop the override cursor a second time, taking an entry it never pushed.
    BusyWindow(const BusyWindow &) = delete;
    BusyWindow &operator=(const BusyWindow &) = delete;

private:
    QMainWindow &m_window;
};

// The texts that tell one kind of run from another, so that writeImage() can serve both creating
// and converting. When chdman fails, its detail is put below `failed` after an empty line;
// `aborted` is shown alone when the user declines to overwrite.
struct ImageJob {
    const char *status; // %1: the target path
    const char *done;   // followed by the disk folder
    const char *failed;
    const char *aborted;
};

// writeImage() decodes these with fromLatin1(), so they must stay within Latin-1, and the status
// text needs its %1 for arg() to put the target in.
const ImageJob kCreate = {"Creating the hard disk image %1 with chdman...", "Hard Disk Image Created in ",
                          "Hard Disk Image Creation Failed!", "Hard Disk Image Creation Aborted!"};
const ImageJob kConvert = {"Converting into the hard disk image %1 with chdman...",
                           "Hard Disk Image Converted and saved in ", "Hard Disk Image Conversion Failed!",
                           "Hard Disk Image Conversion Aborted!"};

// Only shows the box; the callers return after it, before chdman is started.
void refuse(Main &window, const QString &text) {
    window.services().dialogs->tell(&window, Dialogs::Icon::Warning, QStringLiteral("Error!"), text);
}

// An empty disk folder would put the image into the root of the file system.
bool haveDiskFolder(Main &window) {
    // Tests for emptiness alone; whether the folder exists is not asked here.
    if (!window.form()->lineEditdiskdir->text().isEmpty())
        return true;
    refuse(window, QStringLiteral("Select a disk folder first!"));
    return false;
}

// Asks before an existing file is replaced, runs chdman and reports how it went.
void writeImage(Main &window, const ImageJob &job, const QString &name,
                const std::function<QStringList(const QString &output, bool overwrite)> &arguments) {
    Dialogs &dialogs = *window.services().dialogs;
    const QString folder = window.form()->lineEditdiskdir->text();
    const QString target = hdtools::targetPath(folder, name);
    // Looked up once and used twice: it decides whether to ask, and it is handed to the argument
    // maker later. It can still be true at the run only because the user answered Yes.
    const bool overwrite = QFileInfo::exists(target);
    // Any answer but Yes leaves before the busy display and chdman start. No is the preselected
    // button, so a hasty Enter keeps the existing file.
    if (overwrite && dialogs.question(&window, QStringLiteral("Error: File already exist!"),
                                      QStringLiteral("Do you want to overwrite file?"),
                                      QMessageBox::No | QMessageBox::Yes, QMessageBox::No) != QMessageBox::Yes) {
        dialogs.tell(&window, Dialogs::Icon::Information, QStringLiteral("Information"),
                     QString::fromLatin1(job.aborted));
        return;
    }

    // Declared outside the block because it is needed after the busy display is gone. The block's
    // end restores the cursor and clears the status bar before a result box opens, which would
    // otherwise appear under the wait cursor.
    outside::ChdmanResult result;
    {
        BusyWindow busy(window, QString::fromLatin1(job.status).arg(target));
        // The argument maker is called back with the output path, which is why it is a function
        // and not a finished list. The lambda only adds the overwrite answer to that path.
        result = outside::runChdman(
            *window.services().processes, window.form()->lineEditmtoolsdir->text(),
            [&](const QString &output) { return arguments(output, overwrite); }, target);
    }
    if (result.ok)
        dialogs.tell(&window, Dialogs::Icon::Information, QStringLiteral("Information"),
                     QString::fromLatin1(job.done) + folder);
    else
        dialogs.tell(&window, Dialogs::Icon::Warning, QStringLiteral("Error!"),
                     QString::fromLatin1(job.failed) + QStringLiteral("\n\n") + result.detail);
}

} // namespace

// Call this once, after the form's widgets exist: a second call would double each connection, and
// one click would then run its handler twice.
void Main::connectHdtools() {
    connect(m_ui->combohdtypeselect, &QComboBox::currentTextChanged, this, &Main::_getchdtype);
    connect(m_ui->combohdsizeselect, &QComboBox::currentTextChanged, this, &Main::_cfghd);
    connect(m_ui->buttonchd, &QPushButton::clicked, this, &Main::_createhd);
    connect(m_ui->buttonchdsource, &QPushButton::clicked, this, &Main::_butchdsrc);
    connect(m_ui->buttonconvert, &QPushButton::clicked, this, &Main::_chdconvert);
    connect(m_ui->buttonclearchdsrc, &QPushButton::clicked, this, &Main::_clearchdsrc);
    connect(m_ui->buttonclearchdtgt, &QPushButton::clicked, this, &Main::_clearchdtgt);
}

// Switches the form between its two ways of sizing a disk: types sized in bytes take the size from
// the list and have the geometry fields disabled, the others enable them.
void Main::_getchdtype(const QString &text) {
    const bool mfm = !hdtools::isSizedInBytes(text);
    for (QLineEdit *field : {m_ui->lineEdit_spt, m_ui->lineEdit_heads, m_ui->lineEdit_cyl})
        field->setEnabled(mfm);
    // MFM drives were sold by their nominal megabytes; the others are sized in MiB.
    m_ui->labelHdSizeUnit->setText(mfm ? QStringLiteral("MB (nominal)") : QStringLiteral("MiB"));
    // Filling the emptied list makes "Select Type" current, which runs _cfghd.
    m_ui->combohdsizeselect->clear();
    // Emptying a list that had a current entry reports a change too, with index -1, so _cfghd()
    // can run twice for one change of type.
    m_ui->combohdsizeselect->addItems(hdtools::sizeList(text));
}

void Main::_cfghd(const QString &) {
    // For other types the geometry fields keep their old text. That does no harm, since
    // _createhd() passes them on only when the type is not sized in bytes.
    if (m_ui->combohdtypeselect->currentText() != QLatin1String("MFM"))
        return;
    // The drive is found by its position in the list, not by its text, so sizeList() and
    // mfmGeometry() must count the drives in the same order.
    const std::optional<hdtools::Geometry> geometry = hdtools::mfmGeometry(m_ui->combohdsizeselect->currentIndex());
    // Without a geometry all three fields are emptied, so the numbers of a drive chosen earlier do
    // not linger.
    m_ui->lineEdit_cyl->setText(geometry ? QString::number(geometry->cylinders) : QString());
    m_ui->lineEdit_heads->setText(geometry ? QString::number(geometry->heads) : QString());
    m_ui->lineEdit_spt->setText(geometry ? QString::number(geometry->sectors) : QString());
}

void Main::_createhd(bool) {
    const QString name = m_ui->lineEdit_hdimagecreate->text();
    // "ab" is refused and "abc" passes. The name is checked first, then the size, then the folder,
    // so the user gets one message at a time.
    if (name.size() < 3) {
        refuse(*this, QStringLiteral("CHD Filename must be at least 3 characters!"));
        return;
    }
    const bool sizedInBytes = hdtools::isSizedInBytes(m_ui->combohdtypeselect->currentText());
    const qint64 bytes = hdtools::sizeBytes(m_ui->combohdsizeselect->currentText());
    // Zero bytes counts as no size chosen. It is ignored for MFM, whose size comes from cylinders,
    // heads and sectors instead.
    if (sizedInBytes && bytes == 0) {
        refuse(*this, QStringLiteral("Select a hard disk size first!"));
        return;
    }
    if (!haveDiskFolder(*this))
        return;

    const QString cylinders = m_ui->lineEdit_cyl->text();
    const QString heads = m_ui->lineEdit_heads->text();
    const QString sectors = m_ui->lineEdit_spt->text();
    writeImage(*this, kCreate, name, [&](const QString &output, bool overwrite) {
        return sizedInBytes ? outside::chdCreateArguments(bytes, output, overwrite)
                            : outside::chdCreateMfmArguments(cylinders, heads, sectors, output);
    });
}

void Main::_butchdsrc(bool) {
    const QString chosen = m_services.dialogs->getOpenFileName(
        this, QStringLiteral("Select Hard Disk Image to Convert"),
        app::dialogStartFolder(m_ui->lineEdit_chdsource->text(), m_ui->lineEditdiskdir->text()));
    // An empty answer, as from a dismissed chooser, keeps the source already in the field.
    if (!chosen.isEmpty())
        m_ui->lineEdit_chdsource->setText(chosen);
}

void Main::_chdconvert(bool) {
    const QString source = m_ui->lineEdit_chdsource->text();
    const QString name = m_ui->lineEdit_chdtarget->text();
    // The source only has to be filled in; the minimum of three characters applies to the target
    // name.
    if (source.isEmpty() || name.size() < 3) {
        refuse(*this, QStringLiteral("Filename must be at least 3 characters!"));
        return;
    }
    if (!haveDiskFolder(*this))
        return;
    // The source goes to chdman as the field holds it, while writeImage() builds the target from
    // the disk folder and the name.
    writeImage(*this, kConvert, name, [&](const QString &output, bool overwrite) {
        return outside::chdCopyArguments(source, output, overwrite);
    });
}

void Main::_clearchdsrc(bool) {
    m_ui->lineEdit_chdsource->clear();
}

void Main::_clearchdtgt(bool) {
    m_ui->lineEdit_chdtarget->clear();
}
