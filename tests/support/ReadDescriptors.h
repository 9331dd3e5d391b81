#pragma once

#include "metadata/TFieldReader.h"
#include "rest/JsonUtils.h"

#include <QtGlobal>

#include <vector>

// Field descriptors of a test's JSON, read as a screen reads the answer of "<resource>/campos". A
// test's descriptors must read whole: one that does not stops the run, naming the problem.
inline std::vector<TFieldDescriptorPtr> ReadDescriptors(const TJson &answer)
{
    TFieldReader::TResult read = TFieldReader::ReadFields(answer);
    if (!read.Ok())
        qFatal("descriptors of a test do not read: %s: %s", qPrintable(read.Problems.front().Path),
            qPrintable(read.Problems.front().Message));
    return std::move(read.Fields);
}

// One descriptor object, read as an answer holding only it.
inline TFieldDescriptorPtr ReadDescriptor(const TJson &descriptor)
{
    TJson answer = TJson::array();
    answer.push_back(descriptor);
    return ReadDescriptors(answer).front();
}
