#pragma once

#include "data/tformdbmain.h"
#include "ui/footergrid.h"

#include <QList>
#include <QString>
#include <functional>

class GridModel;
class TformDbMain;

// A grid of the lines of the open bill with its totals row: read again after every change, keeping
// the line that was current (or making another one current).
class CashLineGrid : public FooterGrid
{
    Q_OBJECT
public:
    // lines: the statement of a bill's lines; keyField: the line key column.
    CashLineGrid(const QString &gridName, std::function<SqlStatement(const QString &billNo)> lines,
                 const QString &keyField, const QList<GridColumn> &columns, QWidget *parent = nullptr);

    // Reads the lines of billNo (none for an empty number) and makes line current, or the line that
    // was current, or the first. Throws DbError.
    void load(TformDbMain &db, const QString &billNo, qint64 line = 0);
    void clear();
    // The key of the current line, 0 when there is none.
    qint64 currentLine() const;
    int lineCount() const;
    GridModel *lines() const { return m_model; }

private:
    std::function<SqlStatement(const QString &billNo)> m_lines;
    QString m_key;
    GridModel *m_model;
};
