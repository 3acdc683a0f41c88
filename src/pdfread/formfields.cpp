#include "pdfread/formfields.h"

#include <set>
#include <vector>

#include "common/termination.h"

namespace plakato {

namespace {

QString tooMuch() {
  return QStringLiteral("フォームのフィールドの入れ子が深すぎるか、多すぎます（入れ子は %1 段まで読めます）")
      .arg(kDeepestFieldTree);
}

// The work of one look-up of an inherited value: the fields along /Parent,
// each object at most once (a direct parent has no number, and its chain
// ends within the file's own nesting of direct objects).
int parentChain(QPDFObjectHandle field) {
  std::set<int> used;
  int steps = 0;
  QPDFObjectHandle node = field;
  while (steps <= kDeepestFieldTree) {
    QPDFObjectHandle parent = node.getKey("/Parent");
    if (parent.isIndirect()) {
      if (!used.insert(parent.getObjectID()).second) break;
    }
    if (!parent.isDictionary()) break;
    node = parent;
    ++steps;
  }
  return steps;
}

}  // namespace

class FormFieldWalk::Walk {
 public:
  explicit Walk(std::set<QPDFObjGen>* read = nullptr) : read_(read) {}

  // Makes the field root and everything under it as the reader does; false
  // once the work is too much.
  bool walk(QPDFObjectHandle root) {
    struct Open {
      QPDFObjectHandle kids;
      int next = 0;
      int count = 0;
      int number = 0;  // the object number the field was reached by (0: the root)
    };
    std::vector<Open> open;
    std::multiset<int> above;  // object numbers of the fields on the way down
    const auto make = [&](QPDFObjectHandle field, int number) {
      if (int(open.size()) >= kDeepestFieldTree) return false;
      if (number != 0) above.insert(number);
      // The list of fields above is copied for the field, and inherited
      // values are looked up along /Parent.
      work_ += qint64(open.size()) + 1 + parentChain(field);
      if (work_ > kMostFormFieldWork) return false;
      QPDFObjectHandle kids = field.getKey("/Kids");
      open.push_back(Open{kids, 0, kids.isArray() ? kids.getArrayNItems() : 0, number});
      return true;
    };
    if (!make(root, 0)) return false;
    while (!open.empty()) {
      stopIfTerminationRequested();
      Open& field = open.back();
      if (field.next >= field.count) {
        if (field.number != 0) above.erase(above.find(field.number));
        open.pop_back();
        continue;
      }
      QPDFObjectHandle kid = field.kids.getArrayItem(field.next++);
      // Only a kid given by reference, a dictionary, not one of the fields
      // above it, and with a parent of its own is made as a field; any other
      // is a widget or nothing.
      if (!kid.isIndirect()) continue;
      if (read_) read_->insert(kid.getObjGen());
      if (!kid.isDictionary()) continue;
      if (above.count(kid.getObjectID())) continue;
      QPDFObjectHandle parent = kid.getKey("/Parent");
      if (!parent.isIndirect() && !parent.isDictionary()) continue;
      if (!make(kid, kid.getObjectID())) return false;
    }
    return true;
  }

 private:
  qint64 work_ = 0;
  std::set<QPDFObjGen>* read_;  // the objects the walk reads, where they are asked for
};

FormFieldWalk::FormFieldWalk(QPDF& pdf) : pdf_(pdf), walk_(std::make_unique<Walk>(&read_)) {}

FormFieldWalk::~FormFieldWalk() = default;

QString FormFieldWalk::formProblem() {
  if (formProblem_) return *formProblem_;
  formProblem_ = QString();
  QPDFObjectHandle form = pdf_.getRoot().getKey("/AcroForm");
  QPDFObjectHandle fields = form.isDictionary() ? form.getKey("/Fields") : QPDFObjectHandle();
  if (fields.isArray()) {
    std::set<QPDFObjGen> walked;
    for (QPDFObjectHandle field : fields.aitems()) {
      if (!field.isIndirect()) continue;
      read_.insert(field.getObjGen());
      if (!field.isDictionary()) continue;
      if (!walked.insert(field.getObjGen()).second) continue;
      if (!walk_->walk(field)) {
        formProblem_ = tooMuch();
        break;
      }
    }
  }
  return *formProblem_;
}

QString FormFieldWalk::problem(const std::vector<QPDFObjectHandle>& pageAnnotations) {
  if (const QString form = formProblem(); !form.isEmpty()) return form;
  // A widget of a page that the form does not list is made as a field of
  // its own when its page is drawn; every widget is taken here.
  for (QPDFObjectHandle annotations : pageAnnotations) {
    if (!annotations.isArray()) continue;
    for (QPDFObjectHandle annotation : annotations.aitems()) {
      stopIfTerminationRequested();
      if (!annotation.isIndirect() || !annotation.isDictionary()) continue;
      if (!annotation.getKey("/Subtype").isNameAndEquals("/Widget")) continue;
      if (!walk_->walk(annotation)) return tooMuch();
    }
  }
  return QString();
}

}  // namespace plakato
