#pragma once

#include "ui/tforminheritadd.h"

#include <optional>

class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class TformDbMain;

// 商品消耗: a quantity of an article taken by a member of staff for the school's own use; storing it
// lowers the stock. The dialog stays open, emptied for the next registration.
class TformGoodsUse : public TformInheritAdd
{
    Q_OBJECT
public:
    // db nullptr: the program's data module.
    explicit TformGoodsUse(QWidget *parent = nullptr, TformDbMain *db = nullptr);

private:
    void btnSPMCClick();
    void Button1Click();
    void btnSaveClick();
    void clearEntry();

    TformDbMain *m_db;
    std::optional<qint64> m_goods;
    std::optional<qint64> m_employee;

    QLineEdit *edtCP;
    QPushButton *btnSPMC;
    QLineEdit *GUSAmount;
    QLineEdit *edtYG;
    QPushButton *Button1;
    QDateEdit *GUSDate;
    QPlainTextEdit *GUSMemo;
};
