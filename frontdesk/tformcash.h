#pragma once

#include "frontdesk/cashops.h"

#include <QDialog>
#include <functional>

class CashCatalogue;
class CashLineGrid;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTimer;
class TformDbMain;

// The front-desk cashier: identifies the buyer (card, search or walk-in customer), which opens a bill;
// goods, public classes and small classes are added as lines on three tabs, adjusted, cancelled with
// the bill or paid through the payment dialog. It cannot be closed while a bill is open.
//
// Opening the screen removes the bills nobody will finish: those this operator left open and any left
// from an earlier day. Bills other workstations have open today are left alone.
class TformCash : public QDialog
{
    Q_OBJECT
public:
    // db nullptr: the program's data module.
    explicit TformCash(QWidget *parent = nullptr, TformDbMain *db = nullptr);
    ~TformCash() override;

    const CashOps::Bill &bill() const { return m_bill; }

Q_SIGNALS:
    // "设计时间表" on the small-class tab, for course line lineNo (CCSNO) of the open bill billNo. The
    // receiver opens the booking dialog (BookingOps::loadLine reads what it needs: student, teacher,
    // course, discounted lesson price, names) and calls refreshLines() when the dialog closes.
    void designTimetableRequested(const QString &billNo, int lineNo);
    // "打印时间表" on a course tab: the timetable of course line lineNo, or of every course line of that
    // tab when lineNo is 0 (lines listed but none selected). smallClass tells which tab asked. Not
    // emitted when the tab has no lines (the operator is told so).
    void printTimetableRequested(const QString &billNo, int lineNo, bool smallClass);

public Q_SLOTS:
    // Reads the lines of the open bill and its totals again (after lessons were booked elsewhere).
    void refreshLines();
    // Back to "no bill": after cancelling and after settlement.
    void resetBill();

protected:
    // Closing (Esc, the window's close button, "返回") is refused while a bill is open.
    void reject() override;

private:
    void buildRightPanel(QWidget *panel);
    QWidget *buildToolbar();

    void btnMemberInClick();
    void btnMebSearchClick();
    void btnNOMebClick();
    void startBill(const CardOps::Card &buyer);

    bool requireBill();
    // Runs one change of the bill: shows a refusal or the database's message; the screen stays as it
    // was then, except that a bill found gone elsewhere is given up. True when done.
    bool change(const std::function<Outcome()> &action, qint64 *line = nullptr);
    void lineChanged(CashLineGrid *grid, qint64 line);

    void addGoods();
    void addCourse(bool small);
    void deleteGoods();
    void deleteCourse(bool small);
    void chooseConsultant();
    void clearConsultant();
    void changeQuantity();
    void changeGoodsDiscount();
    void changeCourseDiscount(bool small);
    void designTimetable();
    void printTimetable(bool small);
    void btnCashCancleClick();
    void btnGatheringClick();
    void openToolScreen(const QString &screen);
    void refreshBuyer();
    void showTotals(const CashOps::Totals &totals);

    TformDbMain *m_db;
    CashOps::Bill m_bill;
    CardOps::Card m_buyer;

    QLineEdit *edtCardNo;
    QPushButton *btnMemberIn;
    QPushButton *btnMebSearch;
    QPushButton *btnNOMeb;
    QLabel *lblMebName;
    QLabel *lblCardName;
    QLabel *lblCardCash;
    QLabel *lblGoodsRate;
    QLabel *lblServiceRate;
    QLabel *lblCashMainNO;
    QLabel *lblCashGoods;
    QLabel *lblCashService;
    QLabel *lblDiscoun;
    QLabel *lblSubtotal;
    QPushButton *btnGathering;
    QPushButton *btnCashCancle;

    QTabWidget *pctMain;
    CashCatalogue *m_goodsList;
    CashCatalogue *m_serviceList;
    CashCatalogue *m_serviceList2;
    CashLineGrid *dgdGoods;
    CashLineGrid *dbgService;
    CashLineGrid *dbgService2;
    QSpinBox *fedtGoods;
    QLineEdit *edtGoodsDiscount;
    QLineEdit *edtServiceDiscount;
    QLineEdit *edtServiceDiscount2;
};
