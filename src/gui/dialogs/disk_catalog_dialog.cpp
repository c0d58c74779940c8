#include "gui/dialogs/disk_catalog_dialog.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace gui {

namespace {

QTableWidgetItem *cell(const QString &text, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter) {
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(int(alignment));
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

QTableWidgetItem *number(qint64 value) {
    return cell(QString::number(value), Qt::AlignRight | Qt::AlignVCenter);
}

} // namespace

DiskCatalogDialog::DiskCatalogDialog(const QString &imagePath, QWidget *parent)
    : DiskCatalogDialog(media::readDiskCatalog(imagePath), imagePath, parent) {}

DiskCatalogDialog::DiskCatalogDialog(const media::DiskCatalog &catalog, const QString &imagePath, QWidget *parent)
    : QDialog(parent), m_volume(new QLabel(this)), m_format(new QLabel(this)), m_sectors(new QLabel(this)),
      m_error(new QLabel(this)), m_problems(new QLabel(this)), m_files(new QTableWidget(this)) {
    setObjectName(QStringLiteral("diskCatalogDialog"));
    setWindowTitle(QStringLiteral("Catalog of %1").arg(QFileInfo(imagePath).fileName()));
    m_volume->setObjectName(QStringLiteral("catalogVolume"));
    m_format->setObjectName(QStringLiteral("catalogFormat"));
    m_sectors->setObjectName(QStringLiteral("catalogSectors"));
    m_error->setObjectName(QStringLiteral("catalogError"));
    m_problems->setObjectName(QStringLiteral("catalogProblems"));
    m_files->setObjectName(QStringLiteral("catalogFiles"));
    for (QLabel *label : {m_volume, m_format, m_sectors})
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_error->setWordWrap(true);
    m_problems->setWordWrap(true);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Volume:"), m_volume);
    form->addRow(QStringLiteral("Format:"), m_format);
    form->addRow(QStringLiteral("Sectors:"), m_sectors);

    m_files->setColumnCount(ColumnCount);
    m_files->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Type"), QStringLiteral("Record"),
                                        QStringLiteral("Sectors"), QStringLiteral("Bytes"),
                                        QStringLiteral("Protected")});
    m_files->verticalHeader()->hide();
    m_files->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_files->horizontalHeader()->setStretchLastSection(true);
    m_files->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_files->setEditTriggers(QAbstractItemView::NoEditTriggers);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("&Close"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The list of files is reached by its key, as the dialog's other parts are.
    auto *filesLabel = new QLabel(QStringLiteral("&Files:"), this);
    filesLabel->setBuddy(m_files);

    // A badly damaged disk has a sentence for each of its files: they scroll within the dialog.
    auto *problemsArea = new QScrollArea(this);
    problemsArea->setObjectName(QStringLiteral("catalogProblemsArea"));
    problemsArea->setWidgetResizable(true);
    problemsArea->setFrameShape(QFrame::NoFrame);
    problemsArea->setWidget(m_problems);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_error);
    layout->addLayout(form);
    layout->addWidget(filesLabel);
    layout->addWidget(m_files, 1);
    layout->addWidget(problemsArea);
    layout->addWidget(buttons);

    m_error->setText(catalog.error);
    m_error->setVisible(!catalog.ok());
    m_problems->setText(catalog.problems.join(QLatin1Char('\n')));
    m_problems->setVisible(!catalog.problems.isEmpty());
    problemsArea->setVisible(!catalog.problems.isEmpty());
    // Up to eight lines in view: the files keep the room.
    problemsArea->setMaximumHeight(qMin(m_problems->sizeHint().height(), 8 * m_problems->fontMetrics().lineSpacing()) +
                                   2 * m_problems->margin());
    if (!catalog.ok()) {
        m_files->hide();
        filesLabel->hide();
        return;
    }
    m_volume->setText(catalog.volumeName);
    m_format->setText(media::describeCatalogFormat(catalog));
    m_sectors->setText(QStringLiteral("%1 used, %2 free").arg(catalog.usedSectors).arg(catalog.freeSectors));
    m_files->setRowCount(int(catalog.files.size()));
    for (int row = 0; row < catalog.files.size(); ++row) {
        const media::DiskFile &f = catalog.files.at(row);
        m_files->setItem(row, Name, cell(f.name));
        m_files->setItem(row, Type, cell(f.type));
        m_files->setItem(row, RecordLength, f.recordLength > 0 ? number(f.recordLength) : cell(QString()));
        m_files->setItem(row, Sectors, number(f.sectors));
        m_files->setItem(row, Bytes, number(f.bytes));
        m_files->setItem(row, Protected, cell(f.isProtected ? QStringLiteral("yes") : QString()));
    }
    m_files->resizeColumnsToContents();
    // Opens with every column and up to a dozen files in view, not at the table's small default.
    int width = 2 * m_files->frameWidth() + m_files->verticalScrollBar()->sizeHint().width();
    for (int column = 0; column < ColumnCount; ++column)
        width += m_files->columnWidth(column);
    m_files->setMinimumWidth(width);
    const int rows = qMin(int(catalog.files.size()), 12);
    const int tableHeight = 2 * m_files->frameWidth() + m_files->horizontalHeader()->sizeHint().height() +
                            (rows > 0 ? rows * m_files->rowHeight(0) : 0);
    const QSize hint = sizeHint();
    resize(hint.width(), hint.height() + qMax(0, tableHeight - m_files->sizeHint().height()));
}

} // namespace gui
