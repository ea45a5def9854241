#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TformDbMain;

// The login screen: admits an enabled operator whose name and password match.
class TformLogin : public QDialog
{
    Q_OBJECT
public:
    static constexpr auto DefaultPassword = "1";
    explicit TformLogin(TformDbMain *db, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void btnEnterClick();
    void fillOperators();

    TformDbMain *m_db;
    QLabel *Image1;
    QLabel *lblUserName;
    QComboBox *edtUserName;
    QLabel *lblPassWord;
    QLineEdit *edtPassWord;
    QLabel *Label1;
    QPushButton *btnEnter;
    QPushButton *btnExit;
    bool m_filled = false;
};
