#include "rights.h"

#include "data/tformdbmain.h"
#include "ui/prompt.h"

using namespace Qt::StringLiterals;

bool holdsRight(Right right)
{
    if (right.group == 0)
        return true;
    const int index = right.group - 'A';
    return index >= 0 && index < TOperator::RightGroups &&
           rightGranted(CurOperator.Rights[index], right.position);
}

bool HasRight(QWidget *parent, Right right)
{
    const bool granted = holdsRight(right);
    if (!granted)
        Prompt::warning(parent, SystemCaption, u"对不起，您没有此权限。  "_s);
    return granted;
}
