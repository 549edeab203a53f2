#pragma once
// Account operations of the backend over Client::call. Nothing in the app signs
// in to the backend; these are offered for completeness. Operations that send
// answer the request handle; the empty ones send nothing and answer 0.
#include "Libs/Appwrite/Client.h"

namespace Appwrite::Account {

using engine::Value;
using engine::net::RequestId;

RequestId create(const Value& params, Callback callback = {});
RequestId createEmailSession(const Value& params, Callback callback = {});
RequestId createOAuth2Session(const Value& params, Callback callback = {});
RequestId createMagicURLSession(const Value& params, Callback callback = {});
RequestId createAnonymousSession(Callback callback = {});
RequestId createJWT(Callback callback = {});
RequestId get(Callback callback = {});
RequestId getPrefs(Callback callback = {});
RequestId listSessions(Callback callback = {});
RequestId listLogs(Callback callback = {});
RequestId getSession(const Value& sessionId, Callback callback = {});
RequestId updateName(const Value& name, Callback callback = {});
RequestId updatePassword(const Value& params, Callback callback = {});
RequestId updateEmail(const Value& params, Callback callback = {});
RequestId updatePhone(const Value& params, Callback callback = {});
RequestId updateStatus(Callback callback = {});
RequestId deleteSession(const Value& sessionId, Callback callback = {});
RequestId updateSession(const Value& sessionId, Callback callback = {});
RequestId deleteSessions(Callback callback = {});

// Offered by the backend, not used by the app: they send nothing.
RequestId updateMagicURLSession(const Value& = {}, Callback = {});
RequestId createPhoneSession(const Value& = {}, Callback = {});
RequestId updatePhoneSession(const Value& = {}, Callback = {});
RequestId updatePrefs(const Value& = {}, Callback = {});
RequestId createRecovery(const Value& = {}, Callback = {});
RequestId updateRecovery(const Value& = {}, Callback = {});
RequestId createVerification(const Value& = {}, Callback = {});
RequestId updateVerification(const Value& = {}, Callback = {});
RequestId createPhoneVerification(const Value& = {}, Callback = {});
RequestId updatePhoneVerification(const Value& = {}, Callback = {});

}  // namespace Appwrite::Account
