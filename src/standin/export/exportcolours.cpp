#include "standin/export/exportcolours.h"

#include <qpdf/Pl_QPDFTokenizer.hh>
#include <qpdf/Pl_String.hh>

#include <vector>

namespace plakato::standin {

namespace {

class RecolourFilter : public QPDFObjectHandle::TokenFilter {
 public:
  explicit RecolourFilter(const SwatchColour& colour) : colour_(colour) {}

  void handleToken(QPDFTokenizer::Token const& token) override {
    if (!started_) {
      write(colour_.fill + " " + colour_.stroke + "\n");
      started_ = true;
    }
    if (token.getType() != QPDFTokenizer::tt_word) {
      pending_.push_back(token);
      return;
    }
    const std::string& op = token.getValue();
    if (op == "cs" || op == "sc" || op == "scn" || op == "g" || op == "rg" || op == "k") {
      write("\n" + colour_.fill + "\n");
      pending_.clear();
    } else if (op == "CS" || op == "SC" || op == "SCN" || op == "G" || op == "RG" || op == "K") {
      write("\n" + colour_.stroke + "\n");
      pending_.clear();
    } else {
      flush();
      writeToken(token);
    }
  }

  void handleEOF() override {
    if (!started_) write(colour_.fill + " " + colour_.stroke + "\n");
    flush();
  }

 private:
  void flush() {
    for (const auto& t : pending_) writeToken(t);
    pending_.clear();
  }

  const SwatchColour& colour_;
  std::vector<QPDFTokenizer::Token> pending_;
  bool started_ = false;
};

}  // namespace

std::optional<SwatchColour> swatchColour(const QString& swatch) {
  if (swatch == QLatin1String("None")) return SwatchColour{true, {}, {}, false};
  if (swatch == QLatin1String("Black")) return SwatchColour{false, "0 0 0 1 k", "0 0 0 1 K", false};
  if (swatch == QLatin1String("Paper")) return SwatchColour{false, "0 0 0 0 k", "0 0 0 0 K", false};
  if (swatch == QLatin1String("Registration")) {
    const std::string name = kRegistrationColourSpace;
    return SwatchColour{false, name + " cs 1 scn", name + " CS 1 SCN", true};
  }
  return std::nullopt;
}

QPDFObjectHandle makeRegistrationColourSpace(QPDF& pdf) {
  auto numbers = [](std::initializer_list<int> values) {
    auto array = QPDFObjectHandle::newArray();
    for (int v : values) array.appendItem(QPDFObjectHandle::newInteger(v));
    return array;
  };
  // Tint t -> CMYK t t t t: every plate.
  auto tint = QPDFObjectHandle::newDictionary();
  tint.replaceKey("/FunctionType", QPDFObjectHandle::newInteger(2));
  tint.replaceKey("/Domain", numbers({0, 1}));
  tint.replaceKey("/C0", numbers({0, 0, 0, 0}));
  tint.replaceKey("/C1", numbers({1, 1, 1, 1}));
  tint.replaceKey("/N", QPDFObjectHandle::newInteger(1));
  auto space = QPDFObjectHandle::newArray();
  space.appendItem(QPDFObjectHandle::newName("/Separation"));
  space.appendItem(QPDFObjectHandle::newName("/All"));
  space.appendItem(QPDFObjectHandle::newName("/DeviceCMYK"));
  space.appendItem(tint);
  return pdf.makeIndirectObject(space);
}

std::string recolourContent(const std::string& content, const SwatchColour& colour) {
  std::string out;
  Pl_String sink("recoloured", nullptr, out);
  RecolourFilter filter(colour);
  Pl_QPDFTokenizer tokenizer("recolour", &filter, &sink);
  tokenizer.write(reinterpret_cast<const unsigned char*>(content.data()), content.size());
  tokenizer.finish();
  return out;
}

}  // namespace plakato::standin
