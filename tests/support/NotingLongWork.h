#pragma once

// Long work run on the calling thread, as the direct runner does, with what a test watches noted as
// each run begins (begun) and as it ends (ended): a run's title, a file's change count, what lies on
// the disk at that moment.

#include "core/LongWork.h"

namespace zamtest {

class NotingLongWork : public zamo::LongWork {
public:
    zamo::LongWorkEnd run(const zamo::LongWorkSpec& spec, const Work& work) override
    {
        begun(spec);
        const zamo::LongWorkEnd end = m_direct.run(spec, work);
        ended();
        return end;
    }

protected:
    virtual void begun(const zamo::LongWorkSpec& spec) = 0;
    virtual void ended() {}

private:
    zamo::DirectLongWork m_direct;
};

} // namespace zamtest
