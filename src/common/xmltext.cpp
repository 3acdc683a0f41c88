#include "common/xmltext.h"

namespace plakato {

QString escapeXmlAttribute(const QString& value) {
  QString out;
  out.reserve(value.size());
  for (const QChar c : value) {
    switch (c.unicode()) {
      case u'&': out += QLatin1String("&amp;"); break;
      case u'<': out += QLatin1String("&lt;"); break;
      case u'>': out += QLatin1String("&gt;"); break;
      case u'"': out += QLatin1String("&quot;"); break;
      case u'\t': out += QLatin1String("&#9;"); break;
      case u'\n': out += QLatin1String("&#10;"); break;
      case u'\r': out += QLatin1String("&#13;"); break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace plakato
