#include "textlimit.h"

using namespace Qt::StringLiterals;

namespace TextLimit {

QString refusal(std::initializer_list<Field> fields)
{
    for (const Field &f : fields) {
        if (f.text.size() > f.limit)
            return u"%1太长，最多 %2 个字"_s.arg(f.caption).arg(f.limit);
    }
    return {};
}

} // namespace TextLimit
