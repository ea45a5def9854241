#pragma once

#include "students/cardfundops.h"
#include "ui/tforminheritadd.h"

class QComboBox;
class QLabel;
class QLineEdit;
class TformDbMain;

// What recharge and withdrawal share: a card is verified (typed, or read by a card reader that types
// the number and Enter), the amount typed shows the new balance, and the save moves the money, offers
// the slip and makes the screen ready for the next card.
class TformMebCardFund : public TformInheritAdd
{
    Q_OBJECT
public:
    CardFundOps::Direction direction() const { return m_direction; }

protected:
    // db nullptr: the program's data module.
    TformMebCardFund(CardFundOps::Direction direction, QWidget *parent, TformDbMain *db);
    void showEvent(QShowEvent *event) override;

private:
    void btnYZClick();
    void edtKHEdited();
    void CMFCashChange();
    void btnSaveClick();
    void printSlip(const CardFundOps::Moved &done, const QString &cardNo, const QString &kind);
    void resetCard();

    CardFundOps::Direction m_direction;
    TformDbMain *m_db;
    QString m_cardNo; // the number as verified: the customer of this movement
    Money m_balance;

    QLineEdit *edtKH;
    QPushButton *btnYZ;
    QLabel *BMLName;
    QLabel *labCash;
    QLabel *labCashNew;
    QLineEdit *CMFCash;
    QComboBox *CMFType;
    QLineEdit *CMFMemo;
    QLineEdit *CMFMLNO;
};
