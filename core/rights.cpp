#include "rights.h"

bool rightGranted(const QString &rights, int position)
{
    return position >= 1 && rights.size() >= position && rights.at(position - 1) == u'1';
}
