#include "rights.h"

#include "core/rights.h"
#include "data/tformdbmain.h"
#include "ui/prompt.h"

using namespace Qt::StringLiterals;

bool HasRight(QWidget *parent, char group, int position)
{
    const int index = group - 'A';
    const bool granted =
        index >= 0 && index < TOperator::RightGroups && rightGranted(CurOperator.Rights[index], position);
    if (!granted)
        Prompt::warning(parent, SystemCaption, u"对不起，您没有此权限。  "_s);
    return granted;
}
