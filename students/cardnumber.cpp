#include "cardnumber.h"

#include "data/tformdbmain.h"

using namespace Qt::StringLiterals;

namespace CardNumber {

bool taken(TformDbMain &db, const QString &number, qint64 except)
{
    return db.scalar(u"select count(*) from BMemberList where BMLCardNO = ? and BMLNO <> ?"_s,
                     {number, except})
               .toLongLong() > 0;
}

bool takenAfterFailure(TformDbMain &db, const QString &number, qint64 except)
{
    // The unique key only refuses a number that another transaction has committed, so after our rollback
    // the number is there to be seen.
    if (db.inTransaction())
        return false;
    try {
        return taken(db, number, except);
    } catch (const DbError &) {
        return false; // the caller reports its own failure
    }
}

} // namespace CardNumber
