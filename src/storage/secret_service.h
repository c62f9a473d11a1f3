#pragma once
// The desktop's Secret Service (libsecret), which keeps the key of the stored passwords.
// Each call waits at most `answerBoundMs` for an answer and is then cancelled: a service
// that owns the bus name but never answers, or a locked keyring waiting for its unlock
// prompt, counts as no answer. The calls block; run them off the UI thread.
// Without a session bus (or built without libsecret) nothing is asked.

#include <QByteArray>

namespace secretservice {

inline constexpr int answerBoundMs = 3000;

enum class Answer {
    Found,     // it holds the key: `secret`
    Absent,    // it answered and holds none
    Unanswered // no service, no bus, an error or no answer in time
};

struct Lookup
{
    Answer answer = Answer::Unanswered;
    QByteArray secret;
};

Lookup lookupStoreKey();
// True once the service has kept `secret` as the store key.
bool keepStoreKey(const QByteArray &secret);

} // namespace secretservice
