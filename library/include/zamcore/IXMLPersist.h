#pragma once

#include <QString>

namespace zam {

// Published by the root object and most collections; every implementation answers an empty text.
class IXMLPersist {
public:
    virtual ~IXMLPersist() = default;
    virtual QString ObjectsAsXML() const { return {}; }
};

} // namespace zam
