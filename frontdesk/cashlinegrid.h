#pragma once

#include "ui/footergrid.h"

#include <QList>
#include <QString>

class GridModel;
class TformDbMain;

// A grid of the lines of the open bill with its totals row: read again after every change, keeping
// the line that was current (or making another one current).
class CashLineGrid : public FooterGrid
{
    Q_OBJECT
public:
    // sql: the lines statement with one '?' for the bill number; keyField: the line key column.
    CashLineGrid(const QString &gridName, const QString &sql, const QString &keyField,
                 const QList<GridColumn> &columns, QWidget *parent = nullptr);

    // Reads the lines of billNo (none for an empty number) and makes line current, or the line that
    // was current, or the first. Throws DbError.
    void load(TformDbMain &db, const QString &billNo, qint64 line = 0);
    void clear();
    // The key of the current line, 0 when there is none.
    qint64 currentLine() const;
    int lineCount() const;
    GridModel *lines() const { return m_model; }

private:
    QString m_sql;
    QString m_key;
    GridModel *m_model;
};
