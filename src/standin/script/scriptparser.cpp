// The parser of the stand-in's AppleScript, and the reader that keeps words
// and trees between scripts.

#include <QHash>
#include <algorithm>
#include <optional>

#include "standin/script/scriptsyntax.h"
#include "standin/script/scriptterms.h"

namespace plakato::standin::script {

// Walks the parameters in the order they were parsed and returns the first one with this label, or
// null when the call has none. commandCall uses the null result both to refuse a repeated label
// and to find a required label that is missing.
const Expr* CommandCall::param(Param p) const {
  for (const auto& [name, value] : params) {
    if (name == p) return value.get();
  }
  return nullptr;
}

namespace {

// A null term with length 0 means nothing matched. Otherwise length is the number of words the
// term spans, and the caller advances by exactly that many tokens.
struct Match {
  const Term* term = nullptr;
  int length = 0;
};

// A recursive-descent parser over one script's tokens. Precedence runs from lowest to highest: one
// comparison, then `as`, then `&`, then `+`/`-`, then `*`/`/`, then unary minus, then primary.
// Application terms are recognised only while appScope_ is above zero, that is, inside a `tell
// application` block. Variables get slots in the order they are first met.
class Parser {
 public:
  Parser(const std::vector<Token>& tokens, const ScriptLimits& limits) : tokens_(tokens), limits_(limits) {}

  // statements() stops at `end`, `else` and `on error`, so any such word left at the top level is
  // reported here as not being the end of the script. variables_ is moved into the tree, so each
  // Parser can give out only one script.
  std::shared_ptr<ScriptTree> script() {
    auto tree = std::make_shared<ScriptTree>();
    tree->body = statements();
    skipNewlines();
    if (!at(TokenKind::End)) expected(QStringLiteral("end of script"));
    tree->variables = std::move(variables_);
    return tree;
  }

 private:
  // Depth of blocks and sub-expressions; bounded so that neither parsing nor
  // evaluating nor freeing the tree can exhaust the stack.
  struct Nesting {
    // Adds `extra` to the depth for as long as this object lives, and the destructor takes it off
    // again. The depth is checked only on entry, so a construct is refused as soon as it would go
    // past maxNesting.
    explicit Nesting(Parser& p, int extra = 1) : parser(p), added(extra) {
      parser.depth_ += added;
      if (parser.depth_ > parser.limits_.maxNesting) {
        syntaxError(QStringLiteral("The script is nested too deeply."));
      }
    }
    ~Nesting() { parser.depth_ -= added; }
    Parser& parser;
    int added;
  };

  // Looking past the end always sees the last token, so lookahead such as word("to", 3) near the
  // end never reads out of range. tokens_ must not be empty.
  const Token& peek(size_t k = 0) const {
    const size_t i = std::min(pos_ + k, tokens_.size() - 1);
    return tokens_[i];
  }
  bool at(TokenKind kind, size_t k = 0) const { return peek(k).kind == kind; }
  // The comparison is against the lower-cased spelling, so `END TELL` and `end tell` match alike.
  bool word(const char* w, size_t k = 0) const {
    const Token& t = peek(k);
    return t.kind == TokenKind::Word && t.word->lower == QLatin1String(w);
  }
  // Clamped like peek: advance(2) on the last token stays on the last token.
  void advance(size_t count = 1) { pos_ = std::min(pos_ + count, tokens_.size() - 1); }

  // The text shown as "found" in a syntax error. A string is shown as a quote mark, never with its
  // contents.
  static QString describe(const Token& t) {
    switch (t.kind) {
      case TokenKind::Word: return quoted(t.word->text);
      case TokenKind::Number: return QStringLiteral("number");
      case TokenKind::String: return QStringLiteral("“\"”");
      case TokenKind::LeftBrace: return quoted(QStringLiteral("{"));
      case TokenKind::RightBrace: return quoted(QStringLiteral("}"));
      case TokenKind::LeftParen: return quoted(QStringLiteral("("));
      case TokenKind::RightParen: return quoted(QStringLiteral(")"));
      case TokenKind::Comma: return quoted(QStringLiteral(","));
      case TokenKind::Colon: return quoted(QStringLiteral(":"));
      case TokenKind::Ampersand: return quoted(QStringLiteral("&"));
      case TokenKind::Plus: return quoted(QStringLiteral("+"));
      case TokenKind::Minus: return quoted(QStringLiteral("-"));
      case TokenKind::Star: return quoted(QStringLiteral("*"));
      case TokenKind::Slash: return quoted(QStringLiteral("/"));
      case TokenKind::Equal: return quoted(QStringLiteral("="));
      case TokenKind::Greater: return quoted(QStringLiteral(">"));
      case TokenKind::Newline: return QStringLiteral("end of line");
      case TokenKind::End: return QStringLiteral("end of script");
    }
    return QString();
  }

  // For example, `set x 3` stops at the number and reports "Expected “to” but found number."
  [[noreturn]] void expected(const QString& what) const {
    syntaxError(QStringLiteral("Expected %1 but found %2.").arg(what, describe(peek())));
  }

  void expectWord(const char* w) {
    if (!word(w)) expected(quoted(QLatin1String(w)));
    advance();
  }
  void expectToken(TokenKind kind, const char* shown) {
    if (!at(kind)) expected(quoted(QLatin1String(shown)));
    advance();
  }
  // Both words must be present: `end` followed by anything other than the block's own word is
  // refused.
  void expectEnd(const char* what) {
    if (!word("end") || !word(what, 1)) expected(quoted(QStringLiteral("end ") + QLatin1String(what)));
    advance(2);
  }
  // A newline is consumed. The end of the script is left in place so that script() can still see
  // it.
  void endOfStatement() {
    if (at(TokenKind::Newline)) {
      advance();
      return;
    }
    if (at(TokenKind::End)) return;
    expected(QStringLiteral("end of line"));
  }
  void skipNewlines() {
    while (at(TokenKind::Newline)) advance();
  }

  // Longest application term at the current position among the given kinds.
  Match matchTerm(std::initializer_list<Term::Kind> kinds, size_t offset = 0) const {
    // The candidates are the terms listed on this word. A candidate is kept only if its kind is
    // one of the wanted kinds and each of its following words matches the next tokens. A longer
    // match replaces a shorter one; on a tie the earlier candidate stays. For example, a two-word
    // property whose second word follows beats a one-word class on the same first word.
    Match best;
    if (appScope_ == 0 || !at(TokenKind::Word, offset) || !peek(offset).word->terms) return best;
    for (const Term* term : *peek(offset).word->terms) {
      if (std::find(kinds.begin(), kinds.end(), term->kind) == kinds.end()) continue;
      const int length = int(term->words.size());
      if (length <= best.length) continue;
      bool all = true;
      for (int w = 1; w < length && all; ++w) {
        const Token& t = peek(offset + size_t(w));
        all = t.kind == TokenKind::Word && t.word->lower == term->words[w];
      }
      if (all) best = Match{term, length};
    }
    return best;
  }
  Match anyTerm(size_t offset = 0) const {
    return matchTerm({Term::Kind::Property, Term::Kind::Class, Term::Kind::Plural,
                      Term::Kind::Constant, Term::Kind::Command},
                     offset);
  }

  // A word that may name a variable here.
  bool isVariableWord(size_t offset = 0) const {
    // Outside a `tell application` block no term ever matches, so any word that is not reserved
    // may be a variable. Inside the block, a word that starts a term here is not a variable.
    const Token& t = peek(offset);
    return t.kind == TokenKind::Word && !t.word->reserved && !anyTerm(offset).term;
  }
  // Names are lower-cased, so `Total` and `total` are the same variable.
  QString variableName() {
    if (!isVariableWord()) expected(QStringLiteral("variable name"));
    const QString name = peek().word->lower;
    advance();
    return name;
  }
  // The slot of the variable named here: one per name in the script.
  int variableSlot() { return slotOf(variableName()); }
  // The first use of a name takes the next free slot, and later uses get the same slot. For `set a
  // to 1` followed by `set b to a`, a gets slot 0 and b gets slot 1. variables_[slot] always holds
  // the name.
  int slotOf(const QString& name) {
    const auto found = slots_.constFind(name);
    if (found != slots_.constEnd()) return *found;
    const int slot = int(variables_.size());
    variables_.push_back(name);
    slots_.insert(name, slot);
    return slot;
  }

  // The line comes from the current token, so a node must be made before its first token is
  // consumed.
  ExprPtr make(Expr::Kind kind) const {
    auto e = std::make_unique<Expr>();
    e->kind = kind;
    e->line = peek().line;
    return e;
  }
  StmtPtr makeStmt(Stmt::Kind kind) const {
    auto s = std::make_unique<Stmt>();
    s->kind = kind;
    s->line = peek().line;
    return s;
  }

  // --- statements ---------------------------------------------------------

  Block statements() {
    // A block may be empty. The word that ends it is left for the caller to check against `end …`,
    // `else` or `on error`.
    Block block;
    for (;;) {
      skipNewlines();
      if (at(TokenKind::End) || word("end") || word("else") || (word("on") && word("error", 1))) {
        break;
      }
      block.push_back(statement());
    }
    return block;
  }

  // Each statement counts one level of nesting, so blocks inside blocks deepen the count. Every
  // statement must finish at a newline or at the end of the script.
  StmtPtr statement() {
    Nesting nesting(*this);
    StmtPtr s;
    if (word("set")) s = setStatement();
    else if (word("tell")) s = tellStatement();
    else if (word("if")) s = ifStatement();
    else if (word("repeat")) s = repeatStatement();
    else if (word("try")) s = tryStatement();
    else if (word("return")) s = returnStatement();
    else {
      s = makeStmt(Stmt::Kind::Expression);
      s->value = expression();
    }
    endOfStatement();
    return s;
  }

  // The property form exists only inside a `tell application` block, because matchTerm finds
  // nothing outside one. The container is a primary, not a full expression, so in `set P of page 1
  // to 2` the `to` is not swallowed into the container.
  StmtPtr setStatement() {
    StmtPtr s = makeStmt(Stmt::Kind::Set);
    advance();
    const Match property = matchTerm({Term::Kind::Property});
    if (property.term) {
      s->setsProperty = true;
      s->property = Prop(property.term->id);
      advance(size_t(property.length));
      if (word("of")) {
        advance();
        s->container = primary();
      }
    } else {
      if (!isVariableWord()) expected(QStringLiteral("variable name or property"));
      // isVariableWord has just been checked, so the name is taken directly.
      s->slot = slotOf(peek().word->lower);
      advance();
    }
    expectWord("to");
    s->value = expression();
    return s;
  }

  // The application form accepts any string as the name and raises appScope_ for its body only,
  // including nested tells. Any other target is a general expression and adds no terms. The body
  // must begin on a new line.
  StmtPtr tellStatement() {
    StmtPtr s = makeStmt(Stmt::Kind::Tell);
    advance();
    if (word("application")) {
      advance();
      if (!at(TokenKind::String)) expected(QStringLiteral("application name"));
      s->addressesApplication = true;
      s->value = make(Expr::Kind::Application);
      s->value->literal = peek().literal;
      advance();
    } else {
      s->value = expression();
    }
    if (!at(TokenKind::Newline)) expected(QStringLiteral("end of line"));
    if (s->addressesApplication) ++appScope_;
    s->body = statements();
    if (s->addressesApplication) --appScope_;
    expectEnd("tell");
    return s;
  }

  // Only `then` followed by a newline is accepted, and at most one `else`, which must also end its
  // line. There is no `else if` form.
  StmtPtr ifStatement() {
    StmtPtr s = makeStmt(Stmt::Kind::If);
    advance();
    s->value = expression();
    expectWord("then");
    if (!at(TokenKind::Newline)) expected(QStringLiteral("end of line"));
    s->body = statements();
    if (word("else")) {
      advance();
      if (!at(TokenKind::Newline)) expected(QStringLiteral("end of line"));
      s->otherwise = statements();
    }
    expectEnd("if");
    return s;
  }

  // Only the counting form `repeat with v from A to B` is parsed. Both bounds are full
  // expressions.
  StmtPtr repeatStatement() {
    StmtPtr s = makeStmt(Stmt::Kind::Repeat);
    advance();
    expectWord("with");
    s->slot = variableSlot();
    expectWord("from");
    s->value = expression();
    expectWord("to");
    s->limit = expression();
    if (!at(TokenKind::Newline)) expected(QStringLiteral("end of line"));
    s->body = statements();
    expectEnd("repeat");
    return s;
  }

  // The optional parts of `on error` are tried in a fixed order: message variable, `number`,
  // `from`, `partial result`, then `to`. They are accepted only in that order. A `try` with no `on
  // error` keeps hasHandler false.
  StmtPtr tryStatement() {
    StmtPtr s = makeStmt(Stmt::Kind::Try);
    advance();
    if (!at(TokenKind::Newline)) expected(QStringLiteral("end of line"));
    s->body = statements();
    if (word("on") && word("error", 1)) {
      advance(2);
      s->hasHandler = true;
      if (isVariableWord()) s->errorMessageSlot = variableSlot();
      if (word("number")) {
        advance();
        s->errorNumberSlot = variableSlot();
      }
      if (word("from")) {
        advance();
        s->errorFromSlot = variableSlot();
      }
      if (word("partial") && word("result", 1)) {
        advance(2);
        s->errorPartialSlot = variableSlot();
      }
      if (word("to")) {
        advance();
        s->errorToSlot = variableSlot();
      }
      if (!at(TokenKind::Newline)) expected(QStringLiteral("end of line"));
      s->otherwise = statements();
    }
    expectEnd("try");
    return s;
  }

  // The value is optional: a bare `return` at the end of a line leaves it null.
  StmtPtr returnStatement() {
    StmtPtr s = makeStmt(Stmt::Kind::Return);
    advance();
    if (!at(TokenKind::Newline) && !at(TokenKind::End)) s->value = expression();
    return s;
  }

  // --- expressions --------------------------------------------------------

  ExprPtr binary(BinaryOp op, ExprPtr left, ExprPtr right) const {
    // The node takes the line of its left operand, which is where the expression began.
    auto e = std::make_unique<Expr>();
    e->kind = Expr::Kind::Binary;
    e->line = left->line;
    e->op = op;
    e->left = std::move(left);
    e->right = std::move(right);
    return e;
  }

  // At most one comparison is allowed, so `a = b = c` parses `a = b` and then fails at the second
  // `=` in endOfStatement. `is not equal to` must be spelled out in all four words.
  ExprPtr expression() {
    Nesting nesting(*this);
    ExprPtr left = coercion();
    if (at(TokenKind::Equal)) {
      advance();
      return binary(BinaryOp::Equal, std::move(left), coercion());
    }
    if (at(TokenKind::Greater)) {
      advance();
      return binary(BinaryOp::Greater, std::move(left), coercion());
    }
    if (word("is") && word("not", 1) && word("equal", 2) && word("to", 3)) {
      advance(4);
      return binary(BinaryOp::NotEqual, std::move(left), coercion());
    }
    return left;
  }

  // Each operator of a chain deepens the tree by one: chains count as nesting.
  ExprPtr coercion() {
    // The Nesting made in each pass adds the operator's position in the chain and is released at
    // the end of that pass. For `x as integer as real as text`, the third coercion is checked at
    // depth + 3, which matches how deep the left-leaning tree has grown.
    ExprPtr left = concatenation();
    int chain = 0;
    while (word("as")) {
      advance();
      Nesting deeper(*this, ++chain);
      auto e = make(Expr::Kind::Coerce);
      if (word("integer")) e->type = TypeName::Integer;
      else if (word("real")) e->type = TypeName::Real;
      else if (word("string") || word("text")) e->type = TypeName::Text;
      else if (word("alias")) e->type = TypeName::Alias;
      else expected(QStringLiteral("class name"));
      advance();
      e->left = std::move(left);
      left = std::move(e);
    }
    return left;
  }

  // The right operand is parsed while `deeper` is still alive, so nesting inside it adds to the
  // chain's count.
  ExprPtr concatenation() {
    ExprPtr left = additive();
    int chain = 0;
    while (at(TokenKind::Ampersand)) {
      advance();
      Nesting deeper(*this, ++chain);
      left = binary(BinaryOp::Concatenate, std::move(left), additive());
    }
    return left;
  }

  ExprPtr additive() {
    ExprPtr left = multiplicative();
    int chain = 0;
    while (at(TokenKind::Plus) || at(TokenKind::Minus)) {
      const BinaryOp op = at(TokenKind::Plus) ? BinaryOp::Add : BinaryOp::Subtract;
      advance();
      Nesting deeper(*this, ++chain);
      left = binary(op, std::move(left), multiplicative());
    }
    return left;
  }

  ExprPtr multiplicative() {
    ExprPtr left = unary();
    int chain = 0;
    while (at(TokenKind::Star) || at(TokenKind::Slash)) {
      const BinaryOp op = at(TokenKind::Star) ? BinaryOp::Multiply : BinaryOp::Divide;
      advance();
      Nesting deeper(*this, ++chain);
      left = binary(op, std::move(left), unary());
    }
    return left;
  }

  // Each minus enters unary again and counts one level, so `- - - x` costs three levels.
  ExprPtr unary() {
    Nesting nesting(*this);
    if (at(TokenKind::Minus)) {
      auto e = make(Expr::Kind::Negate);
      advance();
      e->left = unary();
      return e;
    }
    return primary();
  }

  // Decides whether a class name has a key after it, making it an element, or stands alone as a
  // constant. A word counts as a key only if it could be a variable, so a class name followed by
  // another term is a constant.
  bool canStartIndex() const {
    switch (peek().kind) {
      case TokenKind::Number:
      case TokenKind::String:
      case TokenKind::LeftParen:
      case TokenKind::Minus:
        return true;
      case TokenKind::Word:
        return isVariableWord();
      default:
        return false;
    }
  }

  // Narrower than an expression: `page 1 + 1` parses as (page 1) + 1, while `page (n + 1)` indexes
  // by the sum. A leading minus allows negative keys.
  ExprPtr index() {
    Nesting nesting(*this);
    switch (peek().kind) {
      case TokenKind::Minus: {
        auto e = make(Expr::Kind::Negate);
        advance();
        e->left = index();
        return e;
      }
      case TokenKind::Number:
      case TokenKind::String:
      case TokenKind::LeftParen:
        return primary();
      default: {
        auto e = make(Expr::Kind::Variable);
        e->text = variableName();
        e->slot = slotOf(e->text);
        return e;
      }
    }
  }

  // The container is itself a primary, so `name of page 1 of document 1` nests to the right: name
  // of (page 1 of (document 1)).
  void optionalContainer(Expr& e) {
    if (word("of")) {
      advance();
      e.left = primary();
    }
  }

  // The order of checks matters. Fixed words such as true, return, posix file, application, count
  // and every are tried before application terms, and a variable is the last fallback. `count` and
  // `activate` are commands even outside a tell block.
  ExprPtr primary() {
    Nesting nesting(*this);
    const Token& t = peek();
    switch (t.kind) {
      case TokenKind::Number: {
        auto e = make(t.isInteger ? Expr::Kind::Integer : Expr::Kind::Real);
        e->literal = t.literal;
        advance();
        return e;
      }
      case TokenKind::String: {
        auto e = make(Expr::Kind::Text);
        e->literal = t.literal;
        advance();
        return e;
      }
      case TokenKind::LeftParen: {
        advance();
        ExprPtr e = expression();
        expectToken(TokenKind::RightParen, ")");
        return e;
      }
      case TokenKind::LeftBrace:
        return listOrRecord();
      case TokenKind::Word:
        break;
      default:
        expected(QStringLiteral("expression"));
    }

    if (word("true") || word("false")) {
      auto e = make(Expr::Kind::Boolean);
      e->boolean = word("true");
      advance();
      return e;
    }
    // This is reached only in expression position, because statement() takes a leading `return` as
    // the statement.
    if (word("return")) {
      auto e = make(Expr::Kind::Text);
      e->text = QStringLiteral("\r");
      advance();
      return e;
    }
    if (word("posix") && word("file", 1)) {
      auto e = make(Expr::Kind::PosixFile);
      advance(2);
      e->left = primary();
      return e;
    }
    if (word("application")) {
      auto e = make(Expr::Kind::Application);
      advance();
      if (!at(TokenKind::String)) expected(QStringLiteral("application name"));
      e->literal = peek().literal;
      advance();
      return e;
    }
    if (word("current") && word("application", 1)) {
      auto e = make(Expr::Kind::CurrentApplication);
      advance(2);
      return e;
    }
    if (word("count")) {
      advance();
      return commandCall(Cmd::Count);
    }
    if (word("activate")) {
      advance();
      return commandCall(Cmd::Activate);
    }
    // `every` needs a class term, so it is accepted only inside a `tell application` block.
    if (word("every")) {
      auto e = make(Expr::Kind::Every);
      advance();
      const Match cls = matchTerm({Term::Kind::Class});
      if (!cls.term) expected(QStringLiteral("class name"));
      e->cls = Cls(cls.term->id);
      advance(size_t(cls.length));
      optionalContainer(*e);
      return e;
    }
    const Match term = anyTerm();
    if (term.term) {
      advance(size_t(term.length));
      switch (term.term->kind) {
        case Term::Kind::Property: {
          auto e = make(Expr::Kind::Property);
          e->property = Prop(term.term->id);
          optionalContainer(*e);
          return e;
        }
        case Term::Kind::Class: {
          if (canStartIndex()) {
            auto e = make(Expr::Kind::Element);
            e->cls = Cls(term.term->id);
            e->right = index();
            optionalContainer(*e);
            return e;
          }
          auto e = make(Expr::Kind::Constant);
          e->text = term.term->canonical;
          return e;
        }
        case Term::Kind::Plural: {
          auto e = make(Expr::Kind::Every);
          e->cls = Cls(term.term->id);
          optionalContainer(*e);
          return e;
        }
        case Term::Kind::Constant: {
          auto e = make(Expr::Kind::Constant);
          e->text = term.term->canonical;
          return e;
        }
        case Term::Kind::Command:
          return commandCall(Cmd(term.term->id));
      }
    }
    if (!isVariableWord()) expected(QStringLiteral("expression"));
    auto e = make(Expr::Kind::Variable);
    e->text = variableName();
    e->slot = slotOf(e->text);
    return e;
  }

  // Looks past the run of words after `{`: a colon there makes the whole literal a record, so
  // every entry must then have a label. `{}` is an empty list. A trailing comma, as in `{1,}`,
  // fails because an expression is expected before `}`.
  ExprPtr listOrRecord() {
    advance();  // {
    // A record when the first entry is a label followed by a colon.
    size_t k = 0;
    while (at(TokenKind::Word, k)) ++k;
    const bool record = k > 0 && at(TokenKind::Colon, k);
    auto e = make(record ? Expr::Kind::Record : Expr::Kind::List);
    if (at(TokenKind::RightBrace)) {
      advance();
      return e;
    }
    for (;;) {
      // The size is checked before each entry is added, so exactly maxListLength entries pass.
      // With a limit of 3, `{1,2,3}` is accepted and `{1,2,3,4}` is refused at the fourth entry.
      if (qsizetype(e->items.size()) >= limits_.maxListLength) {
        syntaxError(QStringLiteral("The list is too long."));
      }
      if (record) e->keys.push_back(recordLabel());
      e->items.push_back(expression());
      if (at(TokenKind::Comma)) {
        advance();
        continue;
      }
      expectToken(TokenKind::RightBrace, "}");
      return e;
    }
  }

  // A property term directly followed by a colon gives its canonical name, however it was spelled.
  // Any other label must be a variable-like word and is lower-cased.
  QString recordLabel() {
    QString label;
    const Match property = matchTerm({Term::Kind::Property});
    if (property.term && at(TokenKind::Colon, size_t(property.length))) {
      label = property.term->canonical;
      advance(size_t(property.length));
    } else {
      label = variableName();
    }
    expectToken(TokenKind::Colon, ":");
    return label;
  }

  struct ParamWords {
    Param param;
    const char* first;
    const char* second;  // null for a one-word label
  };

  // Labels that each command accepts after its direct parameter, in any order. A command not
  // listed here accepts no labels.
  static const std::vector<ParamWords>& paramsOf(Cmd command) {
    static const std::vector<ParamWords> make{{Param::WithProperties, "with", "properties"}};
    static const std::vector<ParamWords> fit{{Param::Given, "given", nullptr}};
    static const std::vector<ParamWords> move{{Param::By, "by", nullptr}};
    static const std::vector<ParamWords> exportTo{
        {Param::Format, "format", nullptr}, {Param::To, "to", nullptr}, {Param::Using, "using", nullptr}};
    static const std::vector<ParamWords> save{{Param::To, "to", nullptr}};
    static const std::vector<ParamWords> close{{Param::Saving, "saving", nullptr}};
    static const std::vector<ParamWords> doScript{{Param::Language, "language", nullptr}};
    static const std::vector<ParamWords> none;
    switch (command) {
      case Cmd::Make: return make;
      case Cmd::Fit: return fit;
      case Cmd::Move: return move;
      case Cmd::Export: return exportTo;
      case Cmd::Save: return save;
      case Cmd::Close: return close;
      case Cmd::DoScript: return doScript;
      default: return none;
    }
  }
  static size_t lengthOf(const ParamWords& p) { return p.second ? 2 : 1; }

  enum class Direct { None, Optional, Required };
  // None refuses any direct parameter, Optional allows one to be left out, and every other command
  // needs one. For example, `make page` takes the class name `page` as a constant.
  static Direct directOf(Cmd command) {
    switch (command) {
      case Cmd::Activate:
      case Cmd::Fit:
      case Cmd::Move:
      case Cmd::Save:
        return Direct::None;
      case Cmd::Delete:
      case Cmd::Export:
      case Cmd::Close:
        return Direct::Optional;
      default:
        return Direct::Required;
    }
  }

  // Returns the first label whose one or two words start at the current token, or null if none
  // does.
  const ParamWords* paramHere(const std::vector<ParamWords>& params) const {
    for (const ParamWords& p : params) {
      if (word(p.first) && (!p.second || word(p.second, 1))) return &p;
    }
    return nullptr;
  }

  // Tokens that close the enclosing line, group, list or argument list. A command that reaches one
  // of them takes no direct parameter.
  bool atArgumentsEnd() const {
    switch (peek().kind) {
      case TokenKind::Newline:
      case TokenKind::End:
      case TokenKind::RightParen:
      case TokenKind::RightBrace:
      case TokenKind::Comma:
        return true;
      default:
        return false;
    }
  }

  ExprPtr commandCall(Cmd command) {
    auto e = make(Expr::Kind::Command);
    e->command = std::make_unique<CommandCall>();
    CommandCall& call = *e->command;
    call.command = command;
    const std::vector<ParamWords>& params = paramsOf(command);
    const Direct direct = directOf(command);
    // A direct parameter is parsed only when the next token is neither an end nor a label. With
    // Direct::None, anything else there, as in `activate x`, is reported as a missing end of line.
    if (!atArgumentsEnd() && !paramHere(params)) {
      if (direct == Direct::None) expected(QStringLiteral("end of line"));
      call.direct = expression();
    }
    if (direct == Direct::Required && !call.direct) {
      expected(QStringLiteral("a parameter of “%1”").arg(commandName(command)));
    }
    while (const ParamWords* p = paramHere(params)) {
      // A label given twice is refused as if the line should have ended before it.
      if (call.param(p->param)) expected(QStringLiteral("end of line"));
      advance(lengthOf(*p));
      call.params.emplace_back(p->param, expression());
    }
    auto need = [&](Param p, const char* shown) {
      if (!call.param(p)) expected(quoted(QLatin1String(shown)));
    };
    // Required labels are checked only after all labels have been read. For example, an `export`
    // with `format` and `to` but no `using` reports that “using” was expected.
    switch (command) {
      case Cmd::Fit: need(Param::Given, "given"); break;
      case Cmd::Move: need(Param::By, "by"); break;
      case Cmd::Export:
        need(Param::Format, "format");
        need(Param::To, "to");
        need(Param::Using, "using");
        break;
      case Cmd::Save: need(Param::To, "to"); break;
      case Cmd::DoScript: need(Param::Language, "language"); break;
      default: break;
    }
    return e;
  }

  // tokens_ and limits_ are references, so both must outlive the Parser.
  const std::vector<Token>& tokens_;
  const ScriptLimits& limits_;
  size_t pos_ = 0;
  int depth_ = 0;
  // The number of enclosing `tell application` blocks. matchTerm looks terms up only while this is
  // above zero.
  int appScope_ = 0;
  // variables_ maps slot to name and slots_ maps name to slot. The two always grow together in
  // slotOf.
  std::vector<QString> variables_;
  QHash<QString, int> slots_;
};

// The memory of one long script is not kept for all the scripts after it.
constexpr size_t kKeptScratchTokens = 1 << 14;

// Scratch memory that has grown past 16384 token slots, or past 1,048,576 shape-buffer elements,
// is given back by replacing the object. Smaller scratch is cleared but keeps its capacity for the
// next script.
void releaseLong(TokenizedScript& scratch) {
  if (scratch.tokens.capacity() > kKeptScratchTokens || scratch.shapeBuffer.size() > 64 * kKeptScratchTokens) {
    scratch = TokenizedScript();
  } else {
    scratch.clear();
  }
}

}  // namespace

// The Release guard empties the scratch whichever return is taken, and only after the literals
// have been moved out. Scripts that differ only in their literals share one shape, so they share
// one parsed tree and differ only in program.literals. The tree is shared, so clearing the cache
// never frees a tree a Program still holds.
Program ScriptReader::read(const QString& source) {
  struct Release {
    TokenizedScript& scratch;
    ~Release() { releaseLong(scratch); }
  } release{scratch_};
  // The shape first: a script of a shape met before needs no tokens.
  tokenize(source, limits_, &words_, scratch_, false);
  Program program;
  const std::string_view shape = scratch_.shape();
  const auto kept = trees_.find(shape);
  if (kept != trees_.end()) {
    program.tree = kept->second;
    program.literals = std::move(scratch_.literals);
    return program;
  }
  // The shape is a view into the scratch. It is copied into the key before the second tokenize can
  // overwrite it.
  std::string key(shape);
  tokenize(source, limits_, &words_, scratch_, true);
  program.tree = Parser(scratch_.tokens, limits_).script();
  const size_t size = scratch_.tokens.size();
  // Trees of more than kMaxTreeTokens tokens are never kept. When the cache is full by count or by
  // kept tokens, all of it is dropped at once rather than one entry at a time. A script whose
  // parse fails never reaches this point, so it is never cached.
  if (size <= kMaxTreeTokens) {
    if (trees_.size() >= kMaxTrees || keptTokens_ + size > kMaxKeptTokens) {
      trees_.clear();
      keptTokens_ = 0;
    }
    trees_.emplace(std::move(key), program.tree);
    keptTokens_ += size;
  }
  program.literals = std::move(scratch_.literals);
  return program;
}

}  // namespace plakato::standin::script
