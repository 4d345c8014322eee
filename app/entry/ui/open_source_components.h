#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace keltora {

// One open-source component that ships with Keltora, as assets/legal/components.json lists it,
// with the version of the copy in use and the full text of its licence.
struct OpenSourceComponent
{
    QString name;
    QString detail; // what Keltora uses it for
    QString version;
    QString licence; // the licence's name
    QString licenceText; // every licence file of the component, in the listed order
};

struct OpenSourceNotices
{
    QString about; // the sentence above the list
    std::vector<OpenSourceComponent> components;
};

// Reads the list and the licence files from assets/legal/; a version written as {qt}, {zlib}
// or {nlohmann-json} is the version of the library Keltora runs with or was built with.
// Throws OperationError when the list or a licence file cannot be read.
OpenSourceNotices readOpenSourceNotices();

} // namespace keltora
