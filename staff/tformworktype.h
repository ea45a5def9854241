#pragma once

#include "ui/tforminheritbase.h"

class QComboBox;
class QLabel;
class QLineEdit;

// Teacher grades and the commission rule of each.
class TformWorkType : public TformInheritBase
{
    Q_OBJECT
public:
    explicit TformWorkType(QWidget *parent = nullptr);

protected:
    QString tableName() const override;
    QString keyField() const override;
    void showRow(const QSqlRecord &row) override;
    Outcome save() override;
    QString deleteFailure() const override;

private:
    void cbbRateTypeChange();

    QLineEdit *BWTName;
    QLineEdit *BWTRate;
    QLabel *BWTRateTyp; // the unit of the rate under the chosen rule
    QComboBox *cbbRateType;
    QLineEdit *BWTMemo;
};
