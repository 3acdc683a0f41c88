#pragma once
// A page counter that holds the count of one document, named by the test,
// until the test lets it go: meanwhile the test looks at what the program
// does while a document is being read, ordered by that condition instead of
// by how long a large file takes to read. Otherwise, and afterwards, it
// counts as the program does.

#include <QFileInfo>
#include <QString>
#include <atomic>
#include <mutex>

#include "support/deadlines.h"
#include "workspace/documentadding.h"

namespace plakato::testing {

class HeldPageCounter : public PageCounter {
 public:
  ~HeldPageCounter() override { release(); }

  // Holds the next count of the document whose file name is name.
  void hold(const QString& name) {
    const std::lock_guard lock(mutex_);
    held_ = name;
    reached_ = false;
    released_ = false;
  }
  // Lets the held count go on (also one not reached yet).
  void release() { released_ = true; }
  // The held document's count has begun (and waits, until released).
  bool reached() const { return reached_; }

  PageCount pdfPages(const QString& path) override {
    bool holding = false;
    {
      const std::lock_guard lock(mutex_);
      holding = !held_.isEmpty() && QFileInfo(path).fileName() == held_;
      if (holding) held_.clear();
    }
    if (holding) {
      reached_ = true;
      waitUntil([this] { return released_.load(); });  // the reading thread: no event loop
    }
    return standard_.pdfPages(path);
  }
  int layoutDocumentPages(const QString& path) override { return standard_.layoutDocumentPages(path); }

 private:
  StandardPageCounter standard_;
  std::mutex mutex_;
  QString held_;
  std::atomic<bool> reached_{false};
  std::atomic<bool> released_{false};
};

}  // namespace plakato::testing
