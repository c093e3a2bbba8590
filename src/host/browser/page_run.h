#pragma once
// A run the page asked for, as the host plays it: run() plays it to its end
// and reports how it ended; between runs the page's questions are answered
// from the run that ended last.

namespace host::browser {

class PageRun {
 public:
  virtual ~PageRun() = default;
  virtual void run() = 0;
  // Answers the page's oldest question with the state as it stands.
  virtual void answerQuestion() = 0;
};

}  // namespace host::browser
