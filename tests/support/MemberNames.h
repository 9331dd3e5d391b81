#pragma once

#include "rest/JsonUtils.h"

#include <QStringList>

// The names of a record object's members, in order.
inline QStringList MemberNames(const TJson &record)
{
    QStringList names;
    for (auto member = record.cbegin(); member != record.cend(); ++member)
        names << QString::fromStdString(member.key());
    return names;
}
