/*
 * Loads a SANE library at run time and drives one open device through it: reading its options,
 * setting them, and reading the frames of a picture. The calls build on each other: Init, Open,
 * then choices and settings, Start, ReadFrames or ReadImage, Cancel, Close, Exit. m_device is null
 * while no device is open; GetScanChoices, ApplyScanSettings, Start and ReadFrames then answer
 * ssInval. ReadFrames checks a frame's parameters, passes its bytes to the sink through ReadFrame,
 * and starts the second and third frames itself.
 */
#include "platform/system/sane_library.h"

#include "platform/system/sane_api.h"

#include <sane/saneopts.h>

#include <QElapsedTimer>

#include <dlfcn.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <vector>

TSaneLibrary::TSaneLibrary(const QString& libraryName)
    : m_entry(std::make_unique<TSaneApi>())
{
    // RTLD_NOW makes a library with unresolved functions fail here rather than at a later call;
    // RTLD_LOCAL keeps its symbols from resolving those of libraries loaded afterwards.
    m_handle = dlopen(libraryName.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle)
        return;
    auto resolve = [this](auto& entry, const char* name) {
        // dlsym gives null for a missing name. entry is a reference to the function pointer, so
        // the reference has to come off before its type can be the target of the cast.
        entry = reinterpret_cast<std::remove_reference_t<decltype(entry)>>(dlsym(m_handle, name));
    };
    resolve(m_entry->init, "sane_init");
    resolve(m_entry->exit, "sane_exit");
    resolve(m_entry->getDevices, "sane_get_devices");
    resolve(m_entry->open, "sane_open");
    resolve(m_entry->close, "sane_close");
    resolve(m_entry->getOptionDescriptor, "sane_get_option_descriptor");
    resolve(m_entry->controlOption, "sane_control_option");
    resolve(m_entry->start, "sane_start");
    resolve(m_entry->getParameters, "sane_get_parameters");
    resolve(m_entry->read, "sane_read");
    resolve(m_entry->cancel, "sane_cancel");
    resolve(m_entry->setIoMode, "sane_set_io_mode");
    resolve(m_entry->getSelectFd, "sane_get_select_fd");
}

TSaneLibrary::~TSaneLibrary()
{
    // Unloads the library and no more; sane_close and sane_exit are Exit's part and have to run
    // while the code is still loaded.
    if (m_handle)
        dlclose(m_handle);
}

bool TSaneLibrary::HasEntryPoints() const
{
    return IsLoaded() && m_entry->Complete();
}

int TSaneLibrary::Init()
{
    TBrokenPipeGuard guard;
    if (!HasEntryPoints())
        return ssUnsupported;
    SANE_Int version = 0;
    return m_entry->init(&version, nullptr);
}

void TSaneLibrary::Exit()
{
    TBrokenPipeGuard guard;
    // sane_exit makes open handles invalid, so the device is closed first and m_device reset.
    Close();
    if (HasEntryPoints())
        m_entry->exit();
}

int TSaneLibrary::GetDevices(QList<TSaneDeviceInfo>& devices, bool localOnly)
{
    TBrokenPipeGuard guard;
    devices.clear();
    if (!HasEntryPoints())
        return ssUnsupported;
    const SANE_Device** list = nullptr;
    // Network devices too: a scanner in the WLAN is as much the user's as one on the cable.
    const int status = m_entry->getDevices(&list, localOnly ? SANE_TRUE : SANE_FALSE);
    if (status != ssGood || !list)
        return status;
    // The list belongs to the backend and ends with a null pointer; its strings are copied,
    // because the next sane_get_devices or sane_exit may free them.
    for (; *list; ++list) {
        const SANE_Device& d = **list;
        auto text = [](const char* s) { return s ? QString::fromUtf8(s) : QString(); };
        devices.append({ text(d.name), text(d.vendor), text(d.model), text(d.type) });
    }
    return ssGood;
}

int TSaneLibrary::Open(const QString& name)
{
    TBrokenPipeGuard guard;
    if (!HasEntryPoints())
        return ssUnsupported;
    // The old device is closed before the new one is tried, so a failed open leaves none open.
    Close();
    SANE_Handle handle = nullptr;
    const int status = m_entry->open(name.toUtf8().constData(), &handle);
    if (status == ssGood)
        m_device = handle;
    return status;
}

void TSaneLibrary::Close()
{
    TBrokenPipeGuard guard;
    if (m_device && HasEntryPoints())
        m_entry->close(m_device);
    m_device = nullptr;
}

// --- options ---

namespace {

// A device may put any number into a field of SANE's enumerations, and reading one as the
// enumeration when it holds a value outside it is undefined: such fields are read as the integer
// they hold.
template <typename TEnum>
int RawSaneValue(const TEnum& field)
{
    static_assert(std::is_enum_v<TEnum>);
    std::underlying_type_t<TEnum> value;
    std::memcpy(&value, &field, sizeof value);
    return int(value);
}

bool IsNumber(const SANE_Option_Descriptor& d)
{
    return (RawSaneValue(d.type) == SANE_TYPE_INT || RawSaneValue(d.type) == SANE_TYPE_FIXED) && d.size >= int(sizeof(SANE_Word));
}

double ToDouble(const SANE_Option_Descriptor& d, SANE_Word w)
{
    // A fixed value has 16 fraction bits: the word 1638400 is 1638400 / 65536 = 25.0.
    return RawSaneValue(d.type) == SANE_TYPE_FIXED ? SANE_UNFIX(w) : double(w);
}

SANE_Word FromDouble(const SANE_Option_Descriptor& d, double v)
{
    return RawSaneValue(d.type) == SANE_TYPE_FIXED ? SANE_FIX(v) : SANE_Word(std::lround(v));
}

bool IsUsable(const SANE_Option_Descriptor* d)
{
    return d && SANE_OPTION_IS_ACTIVE(d->cap) && SANE_OPTION_IS_SETTABLE(d->cap);
}

// The allowed value nearest to v: within a range on its steps, or the nearest listed word.
SANE_Word Fit(const SANE_Option_Descriptor& d, double v)
{
    if (RawSaneValue(d.constraint_type) == SANE_CONSTRAINT_RANGE && d.constraint.range) {
        const SANE_Range& r = *d.constraint.range;
        const double min = ToDouble(d, r.min), max = ToDouble(d, r.max), quant = ToDouble(d, r.quant);
        // std::clamp needs an upper bound that is not below the lower one; a device whose max is
        // below its min gets min for both.
        v = std::clamp(v, min, std::max(min, max));
        // Steps count from min, not from zero: with min 50 and step 100, 333 becomes 50 + 3 * 100
        // = 350. Rounding may overshoot, as 1200 does with max 1200: 11.5 steps round to 12,
        // giving 1250, which is cut to 1200.
        if (quant > 0)
            v = std::min(min + std::round((v - min) / quant) * quant, std::max(min, max));
        return FromDouble(d, v);
    }
    if (RawSaneValue(d.constraint_type) == SANE_CONSTRAINT_WORD_LIST && d.constraint.word_list
        && d.constraint.word_list[0] > 0) {
        // Entry 0 is the count, the values follow from 1. The comparison is strict, so on a tie
        // the earlier one stays: 250 in 100, 200, 300 gives 200.
        const SANE_Word* words = d.constraint.word_list;
        SANE_Word best = words[1];
        for (SANE_Int i = 1; i <= words[0]; ++i)
            if (std::abs(ToDouble(d, words[i]) - v) < std::abs(ToDouble(d, best) - v))
                best = words[i];
        return best;
    }
    return FromDouble(d, v);
}

} // namespace

const void* TSaneLibrary::FindOption(const char* name, int* index) const
{
    if (!m_device)
        return nullptr;
    SANE_Int count = 0;
    // Option 0 of a SANE device holds the number of options, itself included, so the walk starts
    // at 1. The caller's index is written on a match alone.
    const auto* first = m_entry->getOptionDescriptor(m_device, 0);
    if (!first || RawSaneValue(first->type) != SANE_TYPE_INT
        || m_entry->controlOption(m_device, 0, SANE_ACTION_GET_VALUE, &count, nullptr) != SANE_STATUS_GOOD)
        return nullptr;
    // Devices have some dozens of options; a count far beyond (a device's garbage) would have
    // every look-up walk it, each step a call into the backend.
    count = std::clamp<SANE_Int>(count, 0, 1024);
    for (SANE_Int i = 1; i < count; ++i) {
        const SANE_Option_Descriptor* d = m_entry->getOptionDescriptor(m_device, i);
        if (d && d->name && std::strcmp(d->name, name) == 0) {
            *index = i;
            return d;
        }
    }
    return nullptr;
}

int TSaneLibrary::GetScanChoices(TSaneScanChoices& choices)
{
    TBrokenPipeGuard guard;
    choices = {};
    if (!m_device)
        return ssInval;
    int index = 0;
    // Reads the present value of an active number option and leaves its position in index. Whether
    // it can be set is not asked, so a fixed resolution is reported as well. value changes only on
    // success.
    auto number = [&](const char* name, double& value) -> const SANE_Option_Descriptor* {
        const auto* d = static_cast<const SANE_Option_Descriptor*>(FindOption(name, &index));
        if (!d || !SANE_OPTION_IS_ACTIVE(d->cap) || !IsNumber(*d))
            return nullptr;
        SANE_Word w = 0;
        // An option may be an array, and the backend writes size bytes whatever is wanted from it.
        // The division rounds down, hence the extra word: 10 bytes give 3 words, or 12 bytes. The
        // first word alone is used.
        std::vector<SANE_Word> buffer(size_t(d->size) / sizeof(SANE_Word) + 1);
        if (m_entry->controlOption(m_device, index, SANE_ACTION_GET_VALUE, buffer.data(), nullptr)
            != SANE_STATUS_GOOD)
            return nullptr;
        w = buffer[0];
        value = ToDouble(*d, w);
        return d;
    };

    double resolution = 0;
    if (const auto* d = number(SANE_NAME_SCAN_RESOLUTION, resolution)) {
        choices.HasResolution = true;
        choices.Resolution = int(std::lround(resolution));
        if (RawSaneValue(d->constraint_type) == SANE_CONSTRAINT_WORD_LIST && d->constraint.word_list) {
            for (SANE_Int i = 1; i <= std::min<SANE_Int>(d->constraint.word_list[0], 1000); ++i)
                choices.Resolutions.append(int(std::lround(ToDouble(*d, d->constraint.word_list[i]))));
        } else if (RawSaneValue(d->constraint_type) == SANE_CONSTRAINT_RANGE && d->constraint.range) {
            choices.ResolutionMin = int(std::lround(ToDouble(*d, d->constraint.range->min)));
            choices.ResolutionMax = int(std::lround(ToDouble(*d, d->constraint.range->max)));
            choices.ResolutionStep = int(std::lround(ToDouble(*d, d->constraint.range->quant)));
        } else {
            choices.ResolutionMin = choices.ResolutionMax = choices.Resolution;
        }
    }

    const auto* mode = static_cast<const SANE_Option_Descriptor*>(FindOption(SANE_NAME_SCAN_MODE, &index));
    if (mode && SANE_OPTION_IS_ACTIVE(mode->cap) && RawSaneValue(mode->type) == SANE_TYPE_STRING && mode->size > 0) {
        // One byte more than the option's size, filled with zeros, so the text ends even when the
        // device uses the full size without a terminator.
        QByteArray value(mode->size + 1, '\0');
        if (m_entry->controlOption(m_device, index, SANE_ACTION_GET_VALUE, value.data(), nullptr)
            == SANE_STATUS_GOOD)
            choices.Mode = QString::fromUtf8(value.constData());
        if (RawSaneValue(mode->constraint_type) == SANE_CONSTRAINT_STRING_LIST && mode->constraint.string_list)
            for (const SANE_String_Const* s = mode->constraint.string_list; *s && choices.Modes.size() < 100;
                 ++s)
                choices.Modes.append(QString::fromUtf8(*s));
    }

    // The area is offered only in millimetres, the unit the options step shows.
    double edges[4] = {};
    bool area = true;
    const char* names[4]
        = { SANE_NAME_SCAN_TL_X, SANE_NAME_SCAN_TL_Y, SANE_NAME_SCAN_BR_X, SANE_NAME_SCAN_BR_Y };
    double limits[4] = {};
    // Stops at the first edge that is missing, not in millimetres or without a range; no area is
    // offered then.
    for (int i = 0; i < 4 && area; ++i) {
        const auto* d = number(names[i], edges[i]);
        area = d && RawSaneValue(d->unit) == SANE_UNIT_MM && RawSaneValue(d->constraint_type) == SANE_CONSTRAINT_RANGE
            && d->constraint.range;
        if (area) {
            // The top-left edges give their smallest value and the bottom-right ones their
            // largest, which together span the largest area. AreaStep ends as the coarsest of the
            // four steps.
            limits[i] = ToDouble(*d, i < 2 ? d->constraint.range->min : d->constraint.range->max);
            choices.AreaStep = std::max(choices.AreaStep, ToDouble(*d, d->constraint.range->quant));
        }
    }
    if (area && limits[2] > limits[0] && limits[3] > limits[1]) {
        choices.HasArea = true;
        choices.MaxArea = QRectF(QPointF(limits[0], limits[1]), QPointF(limits[2], limits[3]));
        // normalized swaps edges that the device reports the other way round, so width and height
        // are not negative.
        choices.Area = QRectF(QPointF(edges[0], edges[1]), QPointF(edges[2], edges[3])).normalized();
    }
    return ssGood;
}

int TSaneLibrary::SetNumber(const char* name, double value)
{
    int index = 0;
    const auto* d = static_cast<const SANE_Option_Descriptor*>(FindOption(name, &index));
    // A missing or locked option answers ssUnsupported, which ApplyScanSettings passes over; other
    // failures make it stop.
    if (!IsUsable(d) || !IsNumber(*d))
        return ssUnsupported;
    std::vector<SANE_Word> buffer(size_t(d->size) / sizeof(SANE_Word) + 1, Fit(*d, value));
    return m_entry->controlOption(m_device, index, SANE_ACTION_SET_VALUE, buffer.data(), nullptr);
}

int TSaneLibrary::ApplyScanSettings(const TSaneScanSettings& settings)
{
    TBrokenPipeGuard guard;
    if (!m_device)
        return ssInval;
    // The mode first: it may change which resolutions and areas the device allows.
    if (!settings.Mode.isEmpty()) {
        int index = 0;
        const auto* d = static_cast<const SANE_Option_Descriptor*>(FindOption(SANE_NAME_SCAN_MODE, &index));
        const QByteArray text = settings.Mode.toUtf8();
        // Strictly less, to leave room for the closing zero: "Gray" has 4 bytes and needs a size
        // of 5. A mode that does not fit, or cannot be set, is left out without an error.
        if (IsUsable(d) && RawSaneValue(d->type) == SANE_TYPE_STRING && text.size() < d->size) {
            QByteArray value(d->size, '\0');
            std::memcpy(value.data(), text.constData(), size_t(text.size()));
            const int status
                = m_entry->controlOption(m_device, index, SANE_ACTION_SET_VALUE, value.data(), nullptr);
            if (status != ssGood)
                return status;
        }
    }
    if (settings.Resolution > 0) {
        const int status = SetNumber(SANE_NAME_SCAN_RESOLUTION, settings.Resolution);
        if (status != ssGood && status != ssUnsupported)
            return status;
    }
    if (settings.Area.isValid()) {
        // Bottom-right first where the area grows, so no edge passes the other on the way.
        const double values[4]
            = { settings.Area.right(), settings.Area.bottom(), settings.Area.left(), settings.Area.top() };
        const char* names[4]
            = { SANE_NAME_SCAN_BR_X, SANE_NAME_SCAN_BR_Y, SANE_NAME_SCAN_TL_X, SANE_NAME_SCAN_TL_Y };
        for (int i = 0; i < 4; ++i) {
            const int status = SetNumber(names[i], values[i]);
            if (status != ssGood && status != ssUnsupported)
                return status;
        }
    }
    return ssGood;
}

int TSaneLibrary::Start()
{
    TBrokenPipeGuard guard;
    if (!m_device)
        return ssInval;
    // Starts the first frame; ReadFrames starts the later ones and expects this call before it.
    return m_entry->start(m_device);
}

void TSaneLibrary::Cancel()
{
    TBrokenPipeGuard guard;
    if (m_device)
        m_entry->cancel(m_device);
}

int TSaneLibrary::UseNonBlockingReads()
{
    // SANE allows this once sane_start has been called, so ReadFrame and ReadFrameEnd ask for it
    // on the running frame. -1 means there is no descriptor to wait on.
    if (!m_entry->setIoMode || !m_entry->getSelectFd
        || m_entry->setIoMode(m_device, SANE_TRUE) != SANE_STATUS_GOOD)
        return -1;
    SANE_Int fd = -1;
    if (m_entry->getSelectFd(m_device, &fd) == SANE_STATUS_GOOD && fd >= 0)
        return fd;
    m_entry->setIoMode(m_device, SANE_FALSE); // nothing to wait on: blocking reads again
    return -1;
}

namespace {

// Waits a little for more data: on the device's descriptor where it has one. Never returns at
// once, so that a device that answers every read with nothing cannot keep the thread spinning.
// True when the descriptor said there was something to read at once.
bool WaitForScanData(int fd)
{
    bool ready = false;
    if (fd >= 0) {
        pollfd p { fd, POLLIN, 0 };
        // A hang-up counts as ready, since a lost connection can show that way; a failed poll
        // leaves revents at 0 and does not.
        ready = poll(&p, 1, 100) != 0 && (p.revents & (POLLIN | POLLHUP | POLLERR)) != 0;
    }
    usleep(10000);
    return ready;
}

// Reads of nothing right after the descriptor said "readable": its connection has ended.
constexpr int kReadsAtEndOfStream = 20;

} // namespace

int TSaneLibrary::ReadFrame(TSaneFrameSink& sink, const TSaneFrameParameters& frame, QByteArray& buffer,
    qint64& done, qint64 total, const TSaneProgress& progress)
{
    const int fd = UseNonBlockingReads();
    const qint64 frameBytes = SaneFrameBytes(frame);
    // A frame of unknown length ends as too large once it holds more lines than a picture may.
    const qint64 mostLines = std::min<qint64>(MaxScanSide, MaxScanPixels / std::max(1, frame.PixelsPerLine));
    qint64 got = 0; // of this frame
    QElapsedTimer silence;
    silence.start();
    // Counts empty reads after a ready descriptor since the last data. With WaitForScanData's
    // pause of 10 ms, 20 of them end the scan after some 0.2 seconds instead of the whole silence
    // time.
    int emptyButReady = 0;
    bool ready = false;
    for (;;) {
        SANE_Int length = 0;
        const int status = m_entry->read(
            m_device, reinterpret_cast<SANE_Byte*>(buffer.data()), SANE_Int(buffer.size()), &length);
        if (status == ssEof) {
            if (got == 0)
                return ssIoError; // a frame without a byte: the stream broke
            // With a known length fewer bytes make a short frame; without one the end of the data
            // is the end of the frame.
            return frameBytes > 0 && got < frameBytes ? ssShortFrame : ssEof;
        }
        if (status != ssGood)
            return status;
        // Checked before use: a length beyond the buffer would make the sink read past its end.
        if (length < 0 || length > buffer.size())
            return ssUnreadableFrame;
        // Of a frame of known length only its bytes: the rest is dropped and the frame ends.
        const qint64 take = frameBytes > 0 ? std::min<qint64>(length, frameBytes - got) : length;
        // With 1000 bytes announced and 900 taken, a read of 300 passes on 100, and the frame ends
        // below with ssEof, this method's good result.
        if (!sink.AddData(buffer.constData(), take))
            return ssUnreadableFrame;
        got += take;
        done += take;
        if (frameBytes > 0 && got >= frameBytes)
            return ssEof;
        if (frameBytes < 0 && got / std::max(1, frame.BytesPerLine) > mostLines)
            return ssTooLarge;
        if (length > 0) {
            silence.restart();
            emptyButReady = 0;
        } else if (silence.elapsed() >= m_silenceMs || (ready && ++emptyButReady >= kReadsAtEndOfStream)) {
            return ssIoError;
        }
        // Asked after empty reads too, so a scan can be cancelled while the device sends nothing.
        // Stopping the device is left to the caller, through Cancel.
        if (progress && !progress(total > 0 ? std::min(done, total) : done, total))
            return ssCancelled;
        if (length == 0)
            ready = WaitForScanData(fd);
    }
}

// Reads on until the backend itself reports the end of the frame, which ReadFrame does not wait
// for when the length is known, so that the next sane_start finds the frame finished. ssEof is the
// good result.
int TSaneLibrary::ReadFrameEnd(QByteArray& buffer)
{
    const int fd = UseNonBlockingReads();
    QElapsedTimer silence;
    silence.start();
    qint64 beyond = 0;
    for (;;) {
        SANE_Int length = 0;
        const int status = m_entry->read(
            m_device, reinterpret_cast<SANE_Byte*>(buffer.data()), SANE_Int(buffer.size()), &length);
        if (status != ssGood)
            return status;
        beyond += std::max<SANE_Int>(length, 0);
        // Up to one buffer of surplus bytes, 64 KiB from ReadFrames, is dropped; more than that
        // fails the picture.
        if (length < 0 || beyond > buffer.size())
            return ssUnreadableFrame;
        // Data does not restart silence here, so the time counts from the start of this method.
        if (length == 0 && silence.elapsed() >= m_silenceMs)
            return ssIoError;
        if (length == 0)
            WaitForScanData(fd);
    }
}

int TSaneLibrary::ReadImage(QImage& image, const TSaneProgress& progress)
{
    TSaneImageAssembler assembler;
    // image is written at the very end, so a failed scan leaves the caller's picture as it was.
    const int status = ReadFrames(assembler, progress);
    if (status != ssGood)
        return status;
    if (assembler.Result().isNull() || assembler.Result().height() == 0)
        return ssIoError;
    image = assembler.Result();
    return ssGood;
}

int TSaneLibrary::ReadFrames(TSaneFrameSink& assembler, const TSaneProgress& progress)
{
    TBrokenPipeGuard guard;
    if (!m_device)
        return ssInval;
    QByteArray buffer(64 * 1024, Qt::Uninitialized);
    // At most the three colour bands of a picture.
    for (int frame = 0;; ++frame) {
        // Reached when three frames have come and none was marked as the last.
        if (frame == 3)
            return ssUnreadableFrame;
        if (frame > 0) {
            const int status = m_entry->start(m_device);
            if (status != ssGood)
                return status;
        }
        SANE_Parameters p {};
        // Asked after sane_start, because before it SANE's parameters are an estimate.
        int status = m_entry->getParameters(m_device, &p);
        if (status != ssGood)
            return status;
        const TSaneFrameParameters parameters {
            RawSaneValue(p.format), p.last_frame != 0, p.bytes_per_line, p.pixels_per_line, p.lines, p.depth
        };
        // Comes before BeginFrame, so the sink is not asked to prepare for a frame that the check
        // refuses.
        status = CheckSaneFrame(parameters);
        if (status != ssGood)
            return status;
        if (!assembler.BeginFrame(parameters))
            return ssUnreadableFrame;
        // A picture of colour bands takes three frames of the same size.
        const qint64 frameBytes = SaneFrameBytes(parameters);
        const int frames = RawSaneValue(p.format) == SANE_FRAME_GRAY || RawSaneValue(p.format) == SANE_FRAME_RGB ? 1 : 3;
        const qint64 total = frameBytes > 0 ? frameBytes * frames : -1;
        // Bytes of the frames before this one: for the third band of 2000 bytes each, done starts
        // at 4000 of 6000.
        qint64 done = frameBytes > 0 ? frameBytes * frame : 0;
        if (progress && !progress(done, total))
            return ssCancelled;
        status = ReadFrame(assembler, parameters, buffer, done, total, progress);
        if (status != ssEof)
            return status;
        assembler.EndFrame();
        // The last frame needs no ReadFrameEnd, as no further sane_start follows it here.
        if (p.last_frame)
            return ssGood;
        status = ReadFrameEnd(buffer);
        if (status != ssEof)
            return status;
    }
}
