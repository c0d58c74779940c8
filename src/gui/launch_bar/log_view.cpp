#include "gui/launch_bar/log_view.h"

#include "launch/job_files.h"
#include "launch/outcome.h"

#include <QAbstractListModel>
#include <QClipboard>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextBlock>
#include <QVBoxLayout>

#include <algorithm>

namespace launch {

namespace {

QString sizeText(qint64 bytes) {
    return QStringLiteral("%1 MiB").arg(double(bytes) / (1024 * 1024), 0, 'f', 1);
}

// The logs as the list shows them. A folder may hold thousands: each log's time and tooltip are made only when
// the list shows that row, not for every log at each View Log.
class LogList : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;
    void setLogs(const QStringList &paths) {
        beginResetModel();
        m_paths = paths;
        m_texts = QVector<QString>(paths.size());
        endResetModel();
    }
    int rowCount(const QModelIndex &parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : m_paths.size();
    }
    QVariant data(const QModelIndex &index, int role) const override {
        if (!index.isValid() || index.row() >= m_paths.size())
            return QVariant();
        const QString &path = m_paths.at(index.row());
        switch (role) {
        case Qt::DisplayRole: {
            QString &text = m_texts[index.row()];
            if (text.isNull()) {
                const QFileInfo info(path);
                text = info.fileName() + QStringLiteral("   ") +
                       info.lastModified().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
            }
            return text;
        }
        case Qt::UserRole:
            return path;
        case Qt::ToolTipRole:
            return QDir::toNativeSeparators(path);
        default:
            return QVariant();
        }
    }

private:
    QStringList m_paths;
    mutable QVector<QString> m_texts; // made on first show
};

QPushButton *button(QHBoxLayout *row, const QString &name, const QString &text) {
    auto *made = new QPushButton(text);
    made->setObjectName(name);
    made->setAutoDefault(false);
    row->addWidget(made);
    return made;
}

} // namespace

LogView::LogView(const QString &logsFolder, const QString &myos, const gui::Services &services, QWidget *parent)
    : QDialog(parent), m_folder(logsFolder), m_myos(myos), m_services(services), m_files(new QComboBox),
      m_note(new QLabel), m_text(new QPlainTextEdit) {
    setObjectName(QStringLiteral("logview"));
    setWindowTitle(QStringLiteral("Launch Log"));
    setAttribute(Qt::WA_DeleteOnClose);
    m_files->setObjectName(QStringLiteral("logviewfile"));
    m_files->setModel(new LogList(m_files));
    // The layout gives the list its width: measuring every log's text for it would read every log's time.
    m_files->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_files->setMinimumContentsLength(30);
    if (auto *list = qobject_cast<QListView *>(m_files->view()))
        list->setUniformItemSizes(true); // the open list then lays out only the rows it shows
    m_note->setObjectName(QStringLiteral("logviewnote"));
    m_note->setWordWrap(true);
    m_note->hide();
    m_text->setObjectName(QStringLiteral("logviewtext"));
    m_text->setReadOnly(true);
    // Lines as the emulator wrote them; unwrapped lines also lay out many times faster.
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));

    auto *top = new QHBoxLayout;
    auto *label = new QLabel(QStringLiteral("&Log:"));
    label->setBuddy(m_files);
    top->addWidget(label);
    top->addWidget(m_files, 1);
    auto *buttons = new QHBoxLayout;
    QPushButton *copyButton = button(buttons, QStringLiteral("logviewcopy"), QStringLiteral("&Copy"));
    QPushButton *folderButton = button(buttons, QStringLiteral("logviewfolder"), QStringLiteral("&Open Logs Folder"));
    QPushButton *reloadButton = button(buttons, QStringLiteral("logviewreload"), QStringLiteral("&Reload"));
    buttons->addStretch(1);
    QPushButton *closeButton = button(buttons, QStringLiteral("logviewclose"), QStringLiteral("Close"));
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_note);
    layout->addWidget(m_text, 1);
    layout->addLayout(buttons);
    resize(820, 520);

    connect(m_files, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &LogView::showChosen);
    connect(copyButton, &QPushButton::clicked, this, &LogView::copy);
    connect(folderButton, &QPushButton::clicked, this, &LogView::openFolder);
    connect(reloadButton, &QPushButton::clicked, this, [this] { showFile(m_files->currentData().toString()); });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::close);
}

bool LogView::showFile(const QString &file) {
    QStringList logs = logFiles(m_folder);
    // A log asked for by name is shown even when it is not one of the numbered ones.
    const auto same = [&file](const QString &log) { return QFileInfo(log) == QFileInfo(file); };
    if (!file.isEmpty() && std::none_of(logs.cbegin(), logs.cend(), same) && QFileInfo::exists(file))
        logs.prepend(file);
    if (logs.isEmpty())
        return false;
    const auto asked = std::find_if(logs.cbegin(), logs.cend(), same);
    const int chosen = asked == logs.cend() ? 0 : int(asked - logs.cbegin());
    {
        const QSignalBlocker quiet(m_files);
        static_cast<LogList *>(m_files->model())->setLogs(logs);
        m_files->setCurrentIndex(chosen);
    }
    showChosen();
    return true;
}

void LogView::showChosen() {
    const QString path = m_files->currentData().toString();
    const LogTail tail = readLogTail(path, logViewLimit);
    if (!tail.error.isEmpty())
        m_note->setText(QStringLiteral("Could not read %1: %2").arg(QDir::toNativeSeparators(path), tail.error));
    else if (tail.cut)
        m_note->setText(QStringLiteral("The log holds %1; this shows its last %2.")
                            .arg(sizeText(tail.size), sizeText(logViewLimit)));
    m_note->setVisible(!tail.error.isEmpty() || tail.cut);
    m_text->setPlainText(tail.text);
    markFailureLines();
    // MAME says why it stopped at the end of its output; a view not shown yet scrolls there as it opens.
    m_text->moveCursor(QTextCursor::End);
    m_text->ensureCursorVisible();
    setWindowTitle(QStringLiteral("Launch Log: ") + QFileInfo(path).fileName());
}

void LogView::markFailureLines() {
    QList<QTextEdit::ExtraSelection> marks;
    QTextCharFormat format;
    format.setBackground(QColor(255, 214, 214));
    format.setForeground(QColor(Qt::black));
    format.setProperty(QTextFormat::FullWidthSelection, true);
    for (QTextBlock block = m_text->document()->begin(); block.isValid(); block = block.next()) {
        if (!isFailureLine(block.text()))
            continue;
        QTextEdit::ExtraSelection mark;
        mark.cursor = QTextCursor(block);
        mark.format = format;
        marks << mark;
    }
    m_text->setExtraSelections(marks);
}

void LogView::copy() {
    QString selected = m_text->textCursor().selectedText();
    // A selection is copied as it is shown; without one, the whole log shown.
    QGuiApplication::clipboard()->setText(selected.isEmpty() ? m_text->toPlainText()
                                                             : selected.replace(QChar::ParagraphSeparator, '\n'));
}

void LogView::openFolder() {
    const host::ProcessSpec opener = folderOpenerCall(m_myos, m_folder);
    // Watched, not waited for: a desktop opener may stay until its file manager closes, and one that fails
    // still says so in its status.
    QString error;
    const QString program = opener.program;
    const bool started = m_services.processes->startWatched(
        opener, this,
        [this, program](const host::ProcessEnd &end) {
            if (end.signalled || end.exitCode != 0)
                tellOpenerFailure(openerEndText(program, end));
        },
        &error);
    if (!started)
        tellOpenerFailure(QStringLiteral("%1 could not be started: %2").arg(program, error));
}

void LogView::tellOpenerFailure(const QString &reason) {
    const QString folder = QDir::toNativeSeparators(m_folder);
    m_services.dialogs->chooseStaying(
        this, gui::Dialogs::Icon::Warning, QStringLiteral("Error!"),
        QStringLiteral("Could not open the logs folder: %1.\n\nThe logs are in:\n%2").arg(reason, folder),
        {QStringLiteral("OK"), QStringLiteral("Copy Path")}, 1,
        [folder](QWidget *) { QGuiApplication::clipboard()->setText(folder); }, 0, 0);
}

} // namespace launch
