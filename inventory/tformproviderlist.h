#pragma once

#include "ui/tforminheritbase.h"

class QLineEdit;

// The firms goods are bought from; goods receipts name them.
class TformProviderList : public TformInheritBase
{
    Q_OBJECT
public:
    explicit TformProviderList(QWidget *parent = nullptr);

protected:
    QString tableName() const override;
    QString keyField() const override;
    Outcome save() override;

private:
    void BPLNameChange();

    QLineEdit *BPLName;
    QLineEdit *BPLLinkman;
    QLineEdit *BPLPhoneCode;
    QLineEdit *BPLBank;
    QLineEdit *BPLAccounts;
    QLineEdit *BPLAddress;
    QLineEdit *BPLPostcode;
    QLineEdit *BPLEmail;
    QLineEdit *BPLSpelling;
    QLineEdit *BPLMemo;
};
