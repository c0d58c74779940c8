#pragma once

// The dialog that picks a cartridge from a software list: the list's entries with year, publisher, short
// name and whether the ROM path holds the set, narrowed by a filter as the user types.

#include "media/software_list.h"

#include <QAbstractTableModel>
#include <QDialog>

#include <memory>

class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QSortFilterProxyModel;
class QTableView;

namespace media {

class SoftwareModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { Description, Year, Publisher, ShortName, RomSet, ColumnCount };

    // `present[i]` says whether entry i's ROM set is in the ROM path.
    SoftwareModel(std::shared_ptr<const SoftwareList> list, QVector<bool> present, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    const Software &entry(int row) const { return m_list->entries.at(row); }
    const QVector<Software> &entries() const { return m_list->entries; }
    bool present(int row) const { return m_present.at(row); }
    const QString &file() const { return m_list->file; }

private:
    std::shared_ptr<const SoftwareList> m_list;
    QVector<bool> m_present;
};

class SoftwareDialog : public QDialog {
    Q_OBJECT

public:
    // `current` is the row's text: its entry, when the list has it, is selected at the start.
    SoftwareDialog(std::shared_ptr<const SoftwareList> list, QVector<bool> present, const QString &current,
                   QWidget *parent = nullptr);

    // The short name of the chosen entry; empty while none is selected.
    QString chosenName() const;

private:
    void filterChanged(const QString &text);
    void selectionChanged();
    QModelIndex currentSourceIndex() const;
    void selectSourceRow(int row);
    void showCount();

    SoftwareModel *m_model;
    QSortFilterProxyModel *m_proxy;
    QLineEdit *m_filter;
    QTableView *m_table;
    QLabel *m_where;
    QDialogButtonBox *m_buttons;
};

} // namespace media
