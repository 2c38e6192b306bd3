// Store review: the device's in-app rating flow, in two awaited steps.
//
// RequestReviewFlow asks the store for a review flow; when it ends without error its info is what
// LaunchReviewFlow shows. Each call returns a step that ends later (or at once) with an error code; poll
// Done() once a frame. The store never says whether the player rated. Install a service with SetReview (the
// owner keeps it alive and clears it before it dies); with none installed both steps end at once without error.
// Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// Why a review step failed; NoError when it did not.
enum class ReviewErrorCode {
    NoError,
    StoreNotFound,
    ErrorRequestingFlow,
    ErrorLaunchingFlow,
};

// The printable name of a code ("ErrorRequestingFlow").
const char* ReviewErrorCodeName(ReviewErrorCode code);

// What the store hands from the request to the launch.
struct ReviewInfo {
    std::string token;
};

// One awaited step; the service finishes it once.
class ReviewStep {
public:
    bool Done() const { return _done; }
    ReviewErrorCode Error() const { return _error; }
    const ReviewInfo& Info() const { return _info; }
    // Ends the step (the service calls it); a second call is ignored.
    void Finish(ReviewErrorCode error, ReviewInfo info = {});

private:
    bool _done = false;
    ReviewErrorCode _error = ReviewErrorCode::NoError;
    ReviewInfo _info;
};

class ReviewService {
public:
    virtual ~ReviewService() = default;
    virtual std::shared_ptr<ReviewStep> RequestReviewFlow() = 0;
    virtual std::shared_ptr<ReviewStep> LaunchReviewFlow(const ReviewInfo& info) = 0;
};

ReviewService& Review();
void SetReview(ReviewService* service);

// A scripted service (tests): each step ends with its scripted code, at once or when FinishPending is called;
// remembers every launch's info.
class ScriptedReview final : public ReviewService {
public:
    void SetRequestError(ReviewErrorCode code) { _requestError = code; }
    void SetLaunchError(ReviewErrorCode code) { _launchError = code; }
    // Steps stay open until FinishPending (a store that answers in a later frame).
    void SetDeferred(bool deferred) { _deferred = deferred; }
    void FinishPending();

    std::shared_ptr<ReviewStep> RequestReviewFlow() override;
    std::shared_ptr<ReviewStep> LaunchReviewFlow(const ReviewInfo& info) override;

    int Requests() const { return _requests; }
    const std::vector<ReviewInfo>& Launches() const { return _launches; }

private:
    std::shared_ptr<ReviewStep> Begin(ReviewErrorCode code, ReviewInfo info);

    ReviewErrorCode _requestError = ReviewErrorCode::NoError;
    ReviewErrorCode _launchError = ReviewErrorCode::NoError;
    bool _deferred = false;
    int _requests = 0;
    std::vector<ReviewInfo> _launches;
    std::vector<std::pair<std::shared_ptr<ReviewStep>, std::pair<ReviewErrorCode, ReviewInfo>>> _open;
};

// The desktop service a person answers: the request ends at once; the launch stays open as a prompt (a rating
// dialog the game draws) until Answer. Either answer ends the launch without error, as a store does.
class PromptReview final : public ReviewService {
public:
    std::shared_ptr<ReviewStep> RequestReviewFlow() override;
    std::shared_ptr<ReviewStep> LaunchReviewFlow(const ReviewInfo& info) override;
    // A launch is waiting for the person.
    bool Prompting() const { return _open != nullptr; }
    // The person rated (true) or declined; nothing while no launch waits.
    void Answer(bool rated);
    // The person's answers so far.
    const std::vector<bool>& Answers() const { return _answers; }

private:
    std::shared_ptr<ReviewStep> _open;
    std::vector<bool> _answers;
};

} // namespace platform
