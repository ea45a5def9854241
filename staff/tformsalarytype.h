#pragma once

#include "ui/tforminheritbase.h"

class QLineEdit;

// The salary items that name the kinds of salary entry.
class TformSalaryType : public TformInheritBase
{
    Q_OBJECT
public:
    explicit TformSalaryType(QWidget *parent = nullptr);

protected:
    QString tableName() const override;
    QString keyField() const override;
    Outcome save() override;

private:
    QLineEdit *BSTName;
    QLineEdit *BSTMemo;
};
