#pragma once

#include "ui/tforminheritbase.h"

class QComboBox;
class QLabel;
class QLineEdit;

// The goods the school sells or uses: code, type, unit, prices and the seller's commission.
class TformGoodsList : public TformInheritBase
{
    Q_OBJECT
public:
    explicit TformGoodsList(QWidget *parent = nullptr);

protected:
    QString tableName() const override;
    QString keyField() const override;
    SqlStatement listStatement() const override;
    void showRow(const QSqlRecord &row) override;
    Outcome save() override;

private:
    void loadLists() override;
    void RateTypeChange();
    void BGLNameChange();

    QLineEdit *BGLCode;
    QLineEdit *BGLName;
    QComboBox *BGLType; // item data: the type's BGTNO
    QLineEdit *BGLSpecs;
    QLineEdit *BGLPrice;
    QLineEdit *BGLPriceIn;
    QComboBox *RateType;
    QLineEdit *BGLRate;
    QLabel *BGLRateType;
    QLineEdit *BGLSpelling;
    QLineEdit *BGLMemo;
};
