#pragma once

#include "ui/tforminheritadd.h"

#include <array>

class QLabel;
class QLineEdit;
class TformDbMain;

// 学员卡操作: the card services, one page each: retrieving the password, changing it, reporting the
// card lost (and cancelling that), and replacing the card by a new number. Each page first identifies
// the student from what the customer supplies and then offers its action.
class TformMebPassWord : public TformInheritAdd
{
    Q_OBJECT
public:
    // db nullptr: the program's data module.
    explicit TformMebPassWord(QWidget *parent = nullptr, TformDbMain *db = nullptr);

    // The page a menu item asks for: 1 retrieval, 2 change, 3 loss, 4 replacement (others: the first).
    void setPage(int page);
    int page() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    enum Page { Retrieval, Change, Loss, Replacement };

    QWidget *buildPage(const QString &name, const QString &caption);
    void focusFirstBox();
    void btnAYZClick();
    void btnAHQClick();
    void btnBYZClick();
    void btnBXGClick();
    void btnCYZClick();
    void setLost(bool lost);
    void btnDYZClick();
    void btnDBCClick();
    // Loss and replacement identify one card; returns its row, or 0 after telling why not.
    qint64 verifyOneCard(QLineEdit *card, QLineEdit *id, QLineEdit *password, QLabel *name, bool *enabled);

    TformDbMain *m_db;
    std::array<QWidget *, 4> m_pages{};
    std::array<qint64, 4> m_held{}; // the student each page verified last; 0 while unverified
    QString m_heldPassword;         // retrieval: the password of the verified row

    // 密码获得
    QLineEdit *edtAKH;
    QLineEdit *edtAZJH;
    QLabel *lblACKR;
    QLineEdit *edtAMM;
    QPushButton *btnAYZ;
    QPushButton *btnAHQ;
    // 密码修改
    QLineEdit *edtBKH;
    QLineEdit *edtBJMM;
    QLineEdit *edtBXMM;
    QLineEdit *edtBQRMM;
    QLabel *labBCKR;
    QPushButton *btnBYZ;
    QPushButton *btnBXG;
    // 挂矢
    QLineEdit *edtCKH;
    QLineEdit *edtCZJH;
    QLineEdit *edtCMM;
    QLabel *labCCKR;
    QPushButton *btnCYZ;
    QPushButton *btnCGS;
    QPushButton *btnCJCGS;
    // 换\补卡
    QLineEdit *edtDKH;
    QLineEdit *edtDZJH;
    QLineEdit *edtDMM;
    QLineEdit *edtDXKH;
    QLabel *labDCKR;
    QPushButton *btnDYZ;
    QPushButton *btnDBC;
};
