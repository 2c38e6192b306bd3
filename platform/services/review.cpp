#include "platform/services/review.h"

#include <utility>

namespace platform {
namespace {

// With no store, the flow is offered and shown as if it had gone through.
class ReviewStandIn final : public ReviewService {
public:
    std::shared_ptr<ReviewStep> RequestReviewFlow() override { return Finished({"stand-in"}); }
    std::shared_ptr<ReviewStep> LaunchReviewFlow(const ReviewInfo&) override { return Finished({}); }

private:
    static std::shared_ptr<ReviewStep> Finished(ReviewInfo info) {
        auto step = std::make_shared<ReviewStep>();
        step->Finish(ReviewErrorCode::NoError, std::move(info));
        return step;
    }
};

ReviewStandIn g_standIn;
ReviewService* g_review = nullptr;

} // namespace

const char* ReviewErrorCodeName(ReviewErrorCode code) {
    switch (code) {
        case ReviewErrorCode::NoError:
            return "NoError";
        case ReviewErrorCode::StoreNotFound:
            return "StoreNotFound";
        case ReviewErrorCode::ErrorRequestingFlow:
            return "ErrorRequestingFlow";
        case ReviewErrorCode::ErrorLaunchingFlow:
            return "ErrorLaunchingFlow";
    }
    return "Unknown";
}

void ReviewStep::Finish(ReviewErrorCode error, ReviewInfo info) {
    if (_done) return;
    _done = true;
    _error = error;
    _info = std::move(info);
}

ReviewService& Review() { return g_review ? *g_review : g_standIn; }

void SetReview(ReviewService* service) { g_review = service; }

std::shared_ptr<ReviewStep> ScriptedReview::Begin(ReviewErrorCode code, ReviewInfo info) {
    auto step = std::make_shared<ReviewStep>();
    // The code and info are fixed when the step begins: changing the scripted error afterwards
    // does not alter a step already queued.
    if (_deferred)
        _open.push_back({step, {code, std::move(info)}});
    else
        step->Finish(code, std::move(info));
    return step;
}

std::shared_ptr<ReviewStep> ScriptedReview::RequestReviewFlow() {
    ++_requests;
    // The count has already gone up, so the first token is "review-1", and a request scripted to
    // fail uses up a number too.
    return Begin(_requestError, {"review-" + std::to_string(_requests)});
}

std::shared_ptr<ReviewStep> ScriptedReview::LaunchReviewFlow(const ReviewInfo& info) {
    _launches.push_back(info);
    return Begin(_launchError, {});
}

void ScriptedReview::FinishPending() {
    // The queue is emptied before any step ends, so a second call finds nothing to finish and
    // steps begun later wait for the next call.
    auto open = std::move(_open);
    _open.clear();
    for (auto& [step, result] : open) step->Finish(result.first, std::move(result.second));
}

std::shared_ptr<ReviewStep> PromptReview::RequestReviewFlow() {
    auto step = std::make_shared<ReviewStep>();
    step->Finish(ReviewErrorCode::NoError, {"desktop"});
    return step;
}

std::shared_ptr<ReviewStep> PromptReview::LaunchReviewFlow(const ReviewInfo&) {
    // A second launch while one waits replaces it; the first ends as if declined.
    if (_open) _open->Finish(ReviewErrorCode::NoError);
    _open = std::make_shared<ReviewStep>();
    return _open;
}

void PromptReview::Answer(bool rated) {
    if (!_open) return;
    _answers.push_back(rated);
    _open->Finish(ReviewErrorCode::NoError);
    // Drops only the service's reference; the caller's step stays readable. With _open null,
    // Prompting() turns false and a repeated Answer records nothing.
    _open.reset();
}

} // namespace platform
