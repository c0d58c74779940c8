/*
 * Shows a software list as a table that can be sorted and filtered, and gives the short name of
 * the row picked. A read-only model holds the shared list and one presence flag per entry. A proxy
 * between model and view does the filtering and sorting, so a row number on screen is not a row
 * number in the list and has to be mapped at each crossing. An edit of the filter can move the
 * selection; the OK button and the count line are then brought up to date. The choice is not
 * stored: it is read from the table's selection when asked for.
 */
#include "gui/dialogs/software_dialog.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

#include <utility>

namespace media {

namespace {

// Filter and sort both work on the displayed text, so these words matter to them: ascending order
// puts "missing" before "present".
QString presentText(bool present) {
    return present ? QStringLiteral("present") : QStringLiteral("missing");
}

} // namespace

SoftwareModel::SoftwareModel(std::shared_ptr<const SoftwareList> list, QVector<bool> present, QObject *parent)
    : QAbstractTableModel(parent), m_list(std::move(list)), m_present(std::move(present)) {
    // Fits the flags to the list, so that every entry row is a valid index: with 5 entries and 3
    // flags the last two become false, and surplus flags are dropped. The size comes from m_list
    // because the parameter has been moved from.
    m_present.resize(m_list->entries.size());
}

int SoftwareModel::rowCount(const QModelIndex &parent) const {
    // A table's cells have no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : int(m_list->entries.size());
}

int SoftwareModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant SoftwareModel::data(const QModelIndex &index, int role) const {
    // The tooltip gives the same text as the cell, which helps where a narrow column cuts it off.
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return QVariant();
    const Software &s = entry(index.row());
    switch (index.column()) {
    case Description:
        return s.description;
    case Year:
        return s.year;
    case Publisher:
        return s.publisher;
    case ShortName:
        return s.name;
    case RomSet:
        return presentText(m_present.at(index.row()));
    }
    return QVariant();
}

QVariant SoftwareModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    switch (section) {
    case Description:
        return QStringLiteral("Name");
    case Year:
        return QStringLiteral("Year");
    case Publisher:
        return QStringLiteral("Publisher");
    case ShortName:
        return QStringLiteral("Short Name");
    case RomSet:
        return QStringLiteral("ROM Set");
    }
    return QVariant();
}

SoftwareDialog::SoftwareDialog(std::shared_ptr<const SoftwareList> list, QVector<bool> present, const QString &current,
                               QWidget *parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("softwarelist"));
    setWindowTitle(QStringLiteral("Software List"));
    // Taken before the next line moves the list away; after that, list is null.
    const int count = int(list->entries.size());
    m_model = new SoftwareModel(std::move(list), std::move(present), this);

    m_proxy = new QSortFilterProxyModel(this);
    m_proxy->setSourceModel(m_model);
    // The ROM Set column is searched too: typing "missing" keeps the entries without their set,
    // plus any with that word in another column.
    m_proxy->setFilterKeyColumn(-1); // every column
    m_proxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
    m_proxy->setSortCaseSensitivity(Qt::CaseInsensitive);

    m_filter = new QLineEdit(this);
    m_filter->setObjectName(QStringLiteral("softwarefilter"));
    m_filter->setPlaceholderText(QStringLiteral("Filter: part of a name, year, publisher or short name"));
    m_filter->setClearButtonEnabled(true);

    m_table = new QTableView(this);
    m_table->setObjectName(QStringLiteral("softwaretable"));
    // The model has to be set before the column widths below, as the header has no sections
    // without it, and before selectionModel() is connected, as setting a model replaces the
    // selection model.
    m_table->setModel(m_proxy);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setAlternatingRowColors(true);
    m_table->setWordWrap(false);
    m_table->verticalHeader()->hide();
    // Rows of one height, known without measuring each: the list opens at once.
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    QHeaderView *header = m_table->horizontalHeader();
    header->setSectionResizeMode(SoftwareModel::Description, QHeaderView::Stretch);
    // Widths follow the font: with a digit 8 pixels wide, Year gets 56 and Publisher 192.
    const int digit = fontMetrics().horizontalAdvance(QLatin1Char('0'));
    header->resizeSection(SoftwareModel::Year, digit * 7);
    header->resizeSection(SoftwareModel::Publisher, digit * 24);
    header->resizeSection(SoftwareModel::ShortName, digit * 12);
    header->resizeSection(SoftwareModel::RomSet, digit * 10);
    m_table->setSortingEnabled(true);
    m_table->sortByColumn(SoftwareModel::Description, Qt::AscendingOrder);

    m_where = new QLabel(this);
    m_where->setObjectName(QStringLiteral("softwarelistfile"));
    m_where->setTextInteractionFlags(Qt::TextSelectableByMouse);
    showCount();

    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_filter);
    layout->addWidget(m_table, 1);
    layout->addWidget(m_where);
    layout->addWidget(m_buttons);
    resize(820, 560);

    connect(m_filter, &QLineEdit::textChanged, this, &SoftwareDialog::filterChanged);
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this, &SoftwareDialog::selectionChanged);
    connect(m_table, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            accept();
    });
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // Looks for the short name in list order, case-sensitively, and takes the first match. With an
    // empty or unknown name nothing is selected.
    for (int row = 0; row < count; ++row) {
        if (!current.isEmpty() && m_model->entry(row).name == current) {
            selectSourceRow(row);
            break;
        }
    }
    // Called directly because no signal comes when nothing was selected above, and OK would stay
    // enabled.
    selectionChanged();
    m_filter->setFocus();
}

QString SoftwareDialog::chosenName() const {
    const QModelIndex source = currentSourceIndex();
    return source.isValid() ? m_model->entry(source.row()).name : QString();
}

QModelIndex SoftwareDialog::currentSourceIndex() const {
    // These are the proxy's rows; single selection leaves one at most.
    const QModelIndexList rows = m_table->selectionModel()->selectedRows();
    return rows.isEmpty() ? QModelIndex() : m_proxy->mapToSource(rows.first());
}

void SoftwareDialog::selectSourceRow(int row) {
    // Sorting can put list row 40 at the top of the table, hence the mapping. For an entry the
    // filter hides, the index is invalid with row -1, and neither call below does anything.
    const QModelIndex at = m_proxy->mapFromSource(m_model->index(row, 0));
    m_table->selectRow(at.row());
    m_table->scrollTo(at, QAbstractItemView::PositionAtCenter);
}

void SoftwareDialog::filterChanged(const QString &text) {
    // The text is matched literally, so "(" or "*" has no special meaning. A selected row that no
    // longer matches loses its selection here, which the test for an empty selection below relies
    // on.
    m_proxy->setFilterFixedString(text);
    // Typing and pressing Enter takes the entry the filter names exactly, else the first match when the filter
    // hid the selected entry.
    const int exact = exactEntry(m_model->entries(), text);
    if (exact >= 0)
        selectSourceRow(exact);
    else if (m_table->selectionModel()->selectedRows().isEmpty() && m_proxy->rowCount() > 0)
        m_table->selectRow(0);
    selectionChanged();
    showCount();
}

// The count is of what the table shows, so a filter's matches are counted, not the whole list.
void SoftwareDialog::showCount() {
    const int shown = m_proxy->rowCount();
    int present = 0;
    // Presence flags are indexed by list row, so each shown row is mapped back first. A flag adds
    // 0 or 1: present, missing, present gives 2.
    for (int row = 0; row < shown; ++row)
        present += m_model->present(m_proxy->mapToSource(m_proxy->index(row, 0)).row());
    const QString file = QDir::toNativeSeparators(m_model->file());
    const int all = m_model->rowCount();
    // A filter that hides nothing gets the short text as well.
    m_where->setText(shown == all
                         ? QStringLiteral("%1 cartridges in %2; ROM sets present: %3").arg(shown).arg(file).arg(present)
                         : QStringLiteral("%1 of %2 cartridges shown, from %3; ROM sets present: %4")
                               .arg(shown)
                               .arg(all)
                               .arg(file)
                               .arg(present));
}

void SoftwareDialog::selectionChanged() {
    // A disabled OK also stops Enter from accepting the dialog without a choice.
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(currentSourceIndex().isValid());
}

} // namespace media
