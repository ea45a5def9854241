#include "textlimit.h"

#include <QList>
#include <utility>

using namespace Qt::StringLiterals;

namespace TextLimit {

QString refusal(std::initializer_list<Field> fields)
{
    for (const Field &f : fields) {
        if (f.text.size() > f.limit)
            return u"%1太长，最多 %2 个字"_s.arg(f.caption).arg(f.limit);
        if (!isStorable(f.text))
            return f.caption + unstorable();
    }
    return {};
}

bool isStorable(QStringView text)
{
    return !text.contains(QChar(u'\0')) && text.isValidUtf16();
}

QString unstorable()
{
    return u"中含有无法保存的控制字符或残缺字符，请删除后重新输入。"_s;
}

int ofColumn(const QString &column)
{
    // By the end of the name, longest first where one ending contains another (PhoneCode, Code).
    static const QList<std::pair<QString, int>> endings{
        {u"PhoneCode"_s, Phone},   {u"Tel"_s, Phone},         {u"Fax"_s, Phone},
        {u"DH"_s, Phone},          {u"PassWord"_s, Password}, {u"Pass"_s, Password},
        {u"password"_s, Password}, {u"Address"_s, Address},   {u"Addr"_s, Address},
        {u"Email"_s, Address},     {u"DW"_s, Address},        {u"BillString"_s, Address},
        {u"Dir"_s, Path},          {u"Memo"_s, Memo},         {u"Code"_s, Code},
        {u"CardNO"_s, Code},       {u"IDCard"_s, Code},       {u"Invoice"_s, Code},
        {u"Accounts"_s, Code},     {u"Postcode"_s, Code},     {u"Name"_s, Name},
        {u"Spelling"_s, Name},     {u"Linkman"_s, Name},      {u"Bank"_s, Name},
        {u"Specs"_s, Name},        {u"Room"_s, Name},         {u"Type"_s, Name},
        {u"XM"_s, Name},           {u"MinZu"_s, Name},        {u"UnitMan"_s, Name},
    };
    for (const auto &[ending, limit] : endings) {
        if (column.endsWith(ending, Qt::CaseInsensitive))
            return limit;
    }
    return Memo;
}

} // namespace TextLimit
