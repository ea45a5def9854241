#pragma once

#include "data/lookups.h"
#include "data/tformdbmain.h"
#include "ui/gridlook.h"

#include <QGroupBox>
#include <QList>
#include <QSqlRecord>
#include <functional>
#include <optional>

class QComboBox;
class QLineEdit;
class QSortFilterProxyModel;
class QTableView;
class TformDbMain;

// One catalogue of the cashier: a type drop-down ("所有" and the types), an edit that narrows the
// loaded rows by code or pinyin initials without asking the database, and the grid.
class CashCatalogue : public QGroupBox
{
    Q_OBJECT
public:
    struct Setup
    {
        QString title;
        QString typeLabel;
        QString filterLabel;
        QString comboName;
        QString filterName;
        QString gridName;
        QList<Lookups::Entry> (*types)(TformDbMain &);                // the drop-down's types
        std::function<SqlStatement(std::optional<qint64> type)> rows; // of the chosen type, or all
        QString codeField;
        QString spellingField;
        QList<GridColumn> columns;
    };

    CashCatalogue(TformDbMain *db, const Setup &setup, QWidget *parent = nullptr);

    // Reads the types and then the rows. Throws DbError.
    void loadTypes();
    // Reads the rows of the chosen type again, keeping the filter. Throws DbError.
    void reload();

    // The row under the cursor, nothing when the grid has none.
    std::optional<QSqlRecord> current() const;
    QTableView *grid() const { return m_grid; }

Q_SIGNALS:
    // A double-click on a row.
    void chosen();

private:
    void typeChanged();
    void filterChanged(const QString &text);

    TformDbMain *m_db;
    Setup m_setup;
    QList<qint64> m_types; // parallel to the drop-down; position 0 is "所有"
    QComboBox *m_combo;
    QLineEdit *m_filter;
    QTableView *m_grid;
    GridModel *m_model;
    QSortFilterProxyModel *m_proxy;
};
