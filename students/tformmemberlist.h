#pragma once

#include "data/tformdbmain.h"
#include "ui/tforminheritsearch.h"

class QComboBox;
class QLineEdit;

// 学生信息: the students and their cards, found by card number, name and card state; leads to a
// student's details, the card's journal and the student's purchases, and enables or disables the card.
class TformMemberList : public TformInheritSearch
{
    Q_OBJECT
public:
    explicit TformMemberList(QWidget *parent = nullptr);

protected:
    void search() override;
    QString templateName() const override;
    QString title() const override;

private:
    // Runs the statement of the last search again, on the same student where it is still listed.
    void refresh();
    void followRow();
    qint64 currentStudent() const;
    QString currentCard() const;
    void btnEditClick();
    void Button2Click();
    void Button3Click();
    void btnUseClick();

    SqlStatement m_statement;
    QLineEdit *edtCode;
    QLineEdit *edtName;
    QComboBox *cbbState;
    QPushButton *Button1;
    QPushButton *btnEdit;
    QPushButton *Button2;
    QPushButton *Button3;
    QPushButton *btnUse;
};
