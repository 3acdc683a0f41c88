#pragma once
// The stand-in page-layout application behind the script-runner seam: every
// script runs in-process against one Application.

#include <memory>

#include "indesign/scriptrunner.h"
#include "standin/document/exporter.h"
#include "standin/document/model.h"
#include "standin/script/scriptsyntax.h"

namespace plakato::standin {

class StandInRunner : public ScriptRunner {
 public:
  StandInRunner(Application& application, PdfExporter& exporter,
                script::ScriptLimits limits = script::ScriptLimits());

  // "Compile error: N\nDetails: msg", "Execute error: N\nDetails: msg", or the
  // result text with every double quote removed.
  QString run(const QString& source) override;
  // The message of the error that the last script's `try … on error` trap
  // caught (the last one, when several did), for the reply "false" to be
  // shown with its reason. Empty after a script whose traps caught nothing,
  // and after a compile or execute error, whose reply carries its own
  // details; but a script that ran out of memory (-108), or that something
  // outside the language stopped (a library's exception, the program's end),
  // gives its reason in Japanese beside the reply.
  QString lastFailureReason() const override { return lastFailureReason_; }
  // What the application's placing and the scripts' exports left out.
  QList<LeftOutPage> takeLeftOutPages() override { return application_.leftOutPages().take(); }
  bool probeApplication() override { return true; }
  QString runningApplicationName() override { return Application::kName; }

  Application& application() { return application_; }
  const script::ScriptReader& reader() const { return reader_; }

 private:
  Application& application_;
  PdfExporter& exporter_;
  script::ScriptLimits limits_;
  script::ScriptReader reader_;  // what is kept from one script to the next
  QString lastFailureReason_;
};

// A runner on a stand-in application of its own, which places and exports
// the PDFs read and kept in sources, with the qpdf exporter: the runner that
// PLAKATO_SCRIPT_RUNNER=standin chooses. The program makes one.
std::unique_ptr<StandInRunner> makeStandInRunner(OpenedSources& sources);

}  // namespace plakato::standin
