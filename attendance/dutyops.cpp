#include "dutyops.h"

#include "data/reserved.h"
#include "data/textlimit.h"
#include "data/tformdbmain.h"

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace DutyOps {

namespace {

QDateTime toSecond(const QDateTime &moment)
{
    QDateTime t = moment;
    t.setTime(QTime(t.time().hour(), t.time().minute(), t.time().second()));
    return t;
}

} // namespace

QDateTime registrationMoment(const TformDbMain &db)
{
    return toSecond(db.now());
}

QString assessment(const QDateTime &moment, const QDateTime &sessionStart)
{
    return toSecond(moment) > toSecond(sessionStart) ? Late : Normal;
}

std::optional<Money> readAmount(const QString &text)
{
    if (text.trimmed().isEmpty())
        return Money();
    const std::optional<Money> amount = Money::parse(text);
    if (!amount || amount->isNegative() || !amount->isWithinLimit())
        return std::nullopt;
    return amount;
}

} // namespace DutyOps
