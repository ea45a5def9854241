#pragma once

#include "inventory/receivingops.h"
#include "ui/tforminheritadd.h"

#include <optional>

class QDateEdit;
class QLineEdit;
class QTableWidget;
class TformDbMain;

// 商品进货入库: a receipt of goods bought from a supplier, its lines collected one by one; storing it
// raises the stock of each line's article. The dialog stays open, emptied for the next receipt.
class TformGoodsIn : public TformInheritAdd
{
    Q_OBJECT
public:
    // db nullptr: the program's data module.
    explicit TformGoodsIn(QWidget *parent = nullptr, TformDbMain *db = nullptr);

private:
    void btnYGClick();
    void btnGYSClick();
    void btnCPClick();
    void btnAddClick();
    void btnDelClick();
    void btnSaveClick();
    void showLines();
    void clearReceipt();

    TformDbMain *m_db;
    std::optional<qint64> m_employee;
    std::optional<qint64> m_supplier;
    // The article being added.
    std::optional<qint64> m_goods;
    QString m_goodsCode;
    QString m_goodsUnit;
    ReceivingOps::ReceiptLines m_lines;

    QLineEdit *GSMInvoice;
    QLineEdit *YG;
    QPushButton *btnYG;
    QDateEdit *GSMDate;
    QLineEdit *GYS;
    QPushButton *btnGYS;
    QLineEdit *GSMMemo;
    QLineEdit *GSMSum;
    QLineEdit *CP;
    QPushButton *btnCP;
    QLineEdit *GSDPrice;
    QLineEdit *GSDAmount;
    QPushButton *btnAdd;
    QPushButton *btnDel;
    QTableWidget *lvItem;
};
