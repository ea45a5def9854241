#pragma once

#include "ui/tforminheritbase.h"

class QLineEdit;

// The goods types into which goods are sorted.
class TformGoodsType : public TformInheritBase
{
    Q_OBJECT
public:
    explicit TformGoodsType(QWidget *parent = nullptr);

protected:
    QString tableName() const override;
    QString keyField() const override;
    void showRow(const QSqlRecord &row) override;
    Outcome save() override;

private:
    QLineEdit *edtName;
    QLineEdit *edtMemo;
};
