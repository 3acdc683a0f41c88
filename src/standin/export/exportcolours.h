#pragma once
// The document's swatches as PDF colour operators.

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <QString>
#include <optional>
#include <string>

namespace plakato::standin {

// The resource name under which pages and forms find the registration colour.
inline constexpr const char* kRegistrationColourSpace = "/PlakatoRegistration";

struct SwatchColour {
  bool none = false;            // "None": nothing is painted
  std::string fill;             // operators that set the fill colour
  std::string stroke;           // operators that set the stroke colour
  bool usesRegistration = false;  // needs kRegistrationColourSpace among the resources
};

// "None"; "Black" as DeviceCMYK 0/0/0/100; "Registration" as the separation
// /All at tint 1; "Paper" as DeviceCMYK 0/0/0/0. Nothing for any other name.
std::optional<SwatchColour> swatchColour(const QString& swatch);

// The registration colour space: [/Separation /All /DeviceCMYK <tint -> t t t t>].
QPDFObjectHandle makeRegistrationColourSpace(QPDF& pdf);

}  // namespace plakato::standin
