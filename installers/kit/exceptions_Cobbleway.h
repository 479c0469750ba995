#pragma once

#include <QString>

#include <stdexcept>

namespace vkit {

// Root of every error the kit raises; the message is the text shown to the user.
class Exception : public std::runtime_error {
public:
    explicit Exception(const QString& message);
    QString Message() const { return m_message; }

private:
    QString m_message;
};

// Ends one object's processing silently (a handler's way of skipping).
class EAbort : public Exception {
public:
    EAbort();
};

class EAI : public Exception {
public:
    using Exception::Exception;
};

class EAIUserAbort : public EAI {
public:
    EAIUserAbort();
};

class ECustomCobblewayAbnormal : public Exception {
public:
    using Exception::Exception;
};

class ECobblewayAbnormal : public ECustomCobblewayAbnormal {
public:
    using ECustomCobblewayAbnormal::ECustomCobblewayAbnormal;
};

class ECoblCompress : public ECobblewayAbnormal {
public:
    using ECobblewayAbnormal::ECobblewayAbnormal;
};

class ECompressDiskFull : public ECoblCompress {
public:
    ECompressDiskFull();
};

class ECompressAborted : public ECoblCompress {
public:
    ECompressAborted();
};

class EAPIRoutines : public ECobblewayAbnormal {
public:
    using ECobblewayAbnormal::ECobblewayAbnormal;
};

} // namespace vkit
