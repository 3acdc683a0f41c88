#include "common/paintingthreads.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSemaphore>
#include <QThreadPool>
#include <algorithm>
#include <memory>

namespace plakato {

namespace {

// The most threads a pool keeps, and their stacks: Qt's pieces of a drawing
// are a few rows each, their buffers a few kilobytes.
constexpr int kMostKeptThreads = 8;
constexpr uint kKeptThreadStack = 1024 * 1024;
// How long the threads may take to start.
constexpr int kStartMs = 10000;

// Qt makes its painting pool at the first drawing it spreads over threads:
// one picture drawn over more rows than one thread draws.
void drawOverManyRows() {
  QImage picture(8, 1024, QImage::Format_ARGB32_Premultiplied);
  picture.fill(Qt::white);
  QImage onto(8, 1024, QImage::Format_ARGB32_Premultiplied);
  onto.fill(Qt::transparent);
  QPainter painter(&onto);
  painter.drawImage(0, 0, picture);
}

// Starts every thread the pool may have and keeps them: each takes a task
// that waits until all have started, so none is handed a second one.
bool keepThreadsOf(QThreadPool& pool) {
  pool.setExpiryTimeout(-1);
  pool.setStackSize(kKeptThreadStack);
  pool.setMaxThreadCount(std::min(pool.maxThreadCount(), kMostKeptThreads));
  const int count = pool.maxThreadCount();
  // Shared with the tasks: a task whose thread never started must not
  // outlive them.
  const auto started = std::make_shared<QSemaphore>();
  const auto go = std::make_shared<QSemaphore>();
  for (int i = 0; i < count; ++i) {
    pool.start([started, go] {
      started->release();
      go->acquire();
    });
  }
  const bool all = started->tryAcquire(count, kStartMs);
  go->release(count);
  return all;
}

}  // namespace

bool keepPaintingThreads() {
  bool all = true;
  if (qGuiApp) {
    drawOverManyRows();
    for (QThreadPool* pool : qGuiApp->findChildren<QThreadPool*>(Qt::FindDirectChildrenOnly)) {
      all = keepThreadsOf(*pool) && all;
    }
  }
  if (QThreadPool* global = QThreadPool::globalInstance()) all = keepThreadsOf(*global) && all;
  return all;
}

}  // namespace plakato
