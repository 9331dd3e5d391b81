#pragma once

#include <QString>

// Why part of the server's metadata cannot be used: where (a JSON path into the answer read,
// e.g. "[3].subObject.id") and a Portuguese sentence saying what is wrong.
class TMetadataProblem final
{
public:
    QString Path;
    QString Message;
};
