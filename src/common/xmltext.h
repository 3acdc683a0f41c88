#pragma once

#include <QString>

namespace plakato {

// A text made safe to stand between double quotes as an XML 1.0 attribute
// value: "&", "<", ">" and the double quote become entity references, and tab,
// line feed and carriage return become character references so that they read
// back unchanged instead of as blanks.
QString escapeXmlAttribute(const QString& value);

}  // namespace plakato
