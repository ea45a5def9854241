#pragma once

#include "data/tformdbmain.h"
#include "ui/tforminheritsearch.h"

#include <optional>

class QLineEdit;

// 学员卡充值/取款记录: the money put onto cards (recharges and lesson refunds) and taken off them over a
// period, one page each. Payments by card at the front desk are not listed.
class TformMebFundSearch : public TformInheritSearch
{
    Q_OBJECT
public:
    explicit TformMebFundSearch(QWidget *parent = nullptr);

protected:
    // Takes the conditions and lists the page shown.
    void search() override;

private:
    // Lists page with the conditions taken last.
    void loadPage(int page);

    QLineEdit *edtName;
    QTableView *dbgTmpB;
    GridModel *qryTmpB;
    std::optional<NamedPeriod> m_kept;
};
