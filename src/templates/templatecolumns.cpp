#include "templates/templatecolumns.h"

namespace plakato {

const std::array<QString, Template::kColumnCount>& templateItemNames() {
  static const std::array<QString, Template::kColumnCount> names = [] {
    std::array<QString, Template::kColumnCount> n;
    int k = 0;
    n[k++] = QStringLiteral("Name");
    for (int i = 1; i <= 12; ++i) n[k++] = QStringLiteral("TextField%1").arg(i);
    for (int i = 1; i <= 6; ++i) n[k++] = QStringLiteral("PopupMenu%1").arg(i);
    for (int i = 1; i <= 5; ++i) n[k++] = QStringLiteral("RadioButton%1").arg(i);
    n[k++] = QStringLiteral("TabPanel1");
    n[k++] = QStringLiteral("CheckBox1");
    for (int i : {11, 12, 13, 15, 16, 17, 18}) n[k++] = QStringLiteral("BevelButton%1").arg(i);
    n[k++] = QStringLiteral("RadioButton6");
    n[k++] = QStringLiteral("RadioButton7");
    n[k++] = QStringLiteral("PopupMenu7");
    n[k++] = QStringLiteral("PopupMenu8");
    n[k++] = QStringLiteral("TextField13");
    n[k++] = QStringLiteral("RadioButton8");
    n[k++] = QStringLiteral("CheckBox3");
    n[k++] = QStringLiteral("CheckBox5");
    n[k++] = QStringLiteral("Window6. PopupMenu1");  // the blank after the point is part of the name
    n[k++] = QStringLiteral("Window6.TextField1");
    n[k++] = QStringLiteral("Window6.CheckBox1");
    n[k++] = QStringLiteral("Window6.TextField2");
    n[k++] = QStringLiteral("Window6.CheckBox2");
    n[k++] = QStringLiteral("Window6.CheckBox3");
    for (int i = 0; i < 10; ++i) n[k++] = QStringLiteral("Window6.ComboBox1(%1)").arg(i);
    Q_ASSERT(k == Template::kColumnCount);
    return n;
  }();
  return names;
}

}  // namespace plakato
