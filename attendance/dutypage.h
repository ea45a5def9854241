#pragma once

#include "attendance/dutyops.h"
#include "ui/gridlook.h"
#include "ui/tformcommlist.h"

#include <QDateTime>
#include <QSqlRecord>
#include <QWidget>
#include <functional>
#include <optional>

class QComboBox;
class QDateEdit;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QVBoxLayout;
class TformDbMain;

class GridFilter;

// One tab of the attendance screen: the day list of what people sign in to, a card box whose swipe
// starts a pending sign-in for the person found, and the tab's own registrations beside them.
//
// Idle or pending: while a sign-in is pending the list shows only the rows of the person found, the
// registration moment is fixed and the assessment follows the selected row.
class DutyPage : public QWidget
{
    Q_OBJECT
public:
    // The object names of a tab's shared components.
    struct Names
    {
        QString day, filter, state, card, swipe, search, cancel, sign, time, assess;
    };

    // Names, captions and fields of a tab.
    struct Setup
    {
        Names names;
        QString listGroup;
        QString cardLabel;
        QString swipe;
        QString search;
        QString signGroup;
        QString gridName;
        QList<GridColumn> columns;
        QString cardField;    // searched by the filter box
        QString personField;  // the person a row belongs to
        QString keyField;     // the row's own key
        QString noneLeft;     // the person has nothing left to sign in to today
        QString notFoundByNo; // the person chosen in the picker is no longer found
        // The day list (a person's number keeps only their rows; 0: everyone's), and the person by card
        // or by number (the picker's choice).
        std::function<QList<QSqlRecord>(TformDbMain &, const QDate &, DutyOps::DayState, qint64)> readDay;
        std::function<std::optional<DutyOps::Person>(TformDbMain &, const QString &)> byCard;
        std::function<std::optional<DutyOps::Person>(TformDbMain &, qint64)> byNo;
        PickerRequest picker; // what the search button lists
        QString pickedField;  // the person's number in the picker's row
        // The assessment of a registration of row at moment; empty: by the session's start (BSCTime).
        std::function<QString(const QSqlRecord &row, const QDateTime &moment)> assess = {};
        QString notFoundByCard = DutyOps::NoSuchCard; // no such card in use
    };

    DutyPage(TformDbMain &db, const Setup &setup, QWidget *parent);

    // Reads the day list for the day and state chosen, keeping the selected row where it can.
    void reload();
    // A click on the tab: reload, focus in the card box.
    void activate();

    bool isPending() const { return m_person != 0; }
    QTableView *grid() const { return m_grid; }
    // The selected row; nothing when the list is empty.
    std::optional<QSqlRecord> selected() const;

protected:
    // Opens the record picker as the search button does; the chosen person's number, 0 on cancel.
    qint64 pickPerson();
    // "签 到" with the selected row.
    virtual void signIn() = 0;
    // Whether a swipe or search may start a sign-in now (it has shown why not).
    virtual bool canStart() { return true; }
    // The tab's own boxes that follow the state: its special registration button is off while a
    // sign-in is pending; the sign-in's fine and remark (either may be null) are emptied when it ends.
    void setOwnBoxes(QPushButton *special, QLineEdit *fine, QPlainTextEdit *memo);

    // The sign-in group's grid of two columns; a tab adds its boxes below its rows.
    QGridLayout *signLayout() const { return m_signLayout; }
    // The column beside the list for the tab's own groups.
    QVBoxLayout *sideColumn() const { return m_side; }
    // A second such column to the right of it, for a tab whose groups are too high for one column at
    // 1366x768.
    QVBoxLayout *secondColumn();

    // "撤消签到": back to idle, the filter box and state as they are.
    void endPending();
    // After a registration: back to idle, every state listed, the row with key selected again.
    void showRegistered(const QVariant &key, bool allStates);
    // Reloads and selects the row with key.
    void reloadAndSelect(const QVariant &key);

    QDateTime moment() const { return m_moment; }
    QDate day() const;
    qint64 person() const { return m_person; }
    TformDbMain &db() const { return m_db; }
    QPushButton *button(const QString &caption, const QString &name);
    // An amount box that starts at "0", and a remark box of a few lines.
    static QLineEdit *amountBox(const QString &name, QWidget *parent);
    static QPlainTextEdit *memoBox(const QString &name, QWidget *parent);
    // "罚款:" amount "元" and "备注:" memo as the next two rows of layout.
    static void addAmountAndMemo(QGridLayout *layout, QWidget *parent, QLineEdit *amount,
                                 QPlainTextEdit *memo);
    // An emptied amount box counts as 0 and shows it.
    static QString amountText(QLineEdit *box);
    QLineEdit *cardBox() const { return m_card; }

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void swipe();
    void search();
    void startPending(const DutyOps::Person &person);
    void setPendingControls(bool pending);
    void showAssessment();
    void filterTextChanged(const QString &text);

    TformDbMain &m_db;
    Setup m_setup;
    QDateEdit *m_day;
    QLineEdit *m_filter;
    QComboBox *m_state;
    QTableView *m_grid;
    GridModel *m_model;
    GridFilter *m_proxy;
    QLineEdit *m_card;
    QPushButton *m_swipe;
    QPushButton *m_search;
    QPushButton *m_cancel;
    QPushButton *m_sign;
    QLabel *m_time;
    QLabel *m_assess;
    QGridLayout *m_signLayout;
    QVBoxLayout *m_side;
    QHBoxLayout *m_columns;
    QVBoxLayout *m_second = nullptr;
    QPushButton *m_special = nullptr;
    QLineEdit *m_signFine = nullptr;
    QPlainTextEdit *m_signMemo = nullptr;
    qint64 m_person = 0;
    QDateTime m_moment;
};
