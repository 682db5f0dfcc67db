// Makes the game's sounds: the menu music (composed here as notes, rendered through the General MIDI
// soundfont that Debian ships, and written as MIDI too) and every effect (synthesised here). Writes OGG
// Vorbis files. Build and run through make-sounds.sh; the build never needs this, the rendered files are
// committed.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <fluidsynth.h>
#include <vorbis/vorbisenc.h>

namespace {

constexpr int kRate = 48000;
constexpr double kPi = 3.14159265358979323846;

struct Stereo {
    std::vector<float> l, r;
    explicit Stereo(size_t n = 0) : l(n), r(n) {}
    size_t size() const { return l.size(); }
};

// ---------------------------------------------------------------------------------------------- writing

bool WriteOgg(const std::string& file, const Stereo& s, float quality) {
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, 2, kRate, quality) != 0)
        return false;
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "ENCODER", "rushlane make_sounds");
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 20240701);
    std::ofstream out(file, std::ios::binary);
    ogg_packet header, comm, code;
    vorbis_analysis_headerout(&vd, &vc, &header, &comm, &code);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comm);
    ogg_stream_packetin(&os, &code);
    ogg_page og;
    while (ogg_stream_flush(&os, &og)) {
        out.write(reinterpret_cast<const char*>(og.header), og.header_len);
        out.write(reinterpret_cast<const char*>(og.body), og.body_len);
    }
    size_t at = 0;
    bool eos = false;
    while (!eos) {
        const size_t n = std::min<size_t>(1024, s.size() - at);
        if (n == 0) {
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            std::copy_n(&s.l[at], n, buffer[0]);
            std::copy_n(&s.r[at], n, buffer[1]);
            vorbis_analysis_wrote(&vd, static_cast<int>(n));
            at += n;
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (!eos && ogg_stream_pageout(&os, &og)) {
                    out.write(reinterpret_cast<const char*>(og.header), og.header_len);
                    out.write(reinterpret_cast<const char*>(og.body), og.body_len);
                    eos = ogg_page_eos(&og);
                }
            }
        }
    }
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    std::printf("%s: %.2f s\n", file.c_str(), static_cast<double>(s.size()) / kRate);
    return static_cast<bool>(out);
}

// Scales to a peak and fades the last few milliseconds, so no effect ends on a step.
void Finish(Stereo& s, float peak) {
    float m = 1e-9f;
    for (size_t i = 0; i < s.size(); ++i) m = std::max({m, std::abs(s.l[i]), std::abs(s.r[i])});
    const float g = peak / m;
    const size_t fade = std::min<size_t>(s.size(), kRate / 200);
    for (size_t i = 0; i < s.size(); ++i) {
        const float edge = i + fade >= s.size() ? static_cast<float>(s.size() - i) / fade : 1.0f;
        s.l[i] *= g * edge;
        s.r[i] *= g * edge;
    }
}

// ---------------------------------------------------------------------------------------------- DSP

struct Noise {
    std::uint32_t state;
    explicit Noise(std::uint32_t seed) : state(seed) {}
    float operator()() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state) / 2147483648.0f - 1.0f;
    }
};

// RBJ band-pass (constant peak gain) with a frequency that may move every sample.
struct BandPass {
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    float operator()(float x, double freq, double q) {
        const double w = 2.0 * kPi * std::clamp(freq, 20.0, kRate * 0.45) / kRate;
        const double alpha = std::sin(w) / (2.0 * q);
        const double a0 = 1.0 + alpha;
        const double b0 = alpha / a0, b2 = -alpha / a0;
        const double a1 = -2.0 * std::cos(w) / a0, a2 = (1.0 - alpha) / a0;
        const double y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return static_cast<float>(y);
    }
};

struct LowPass {
    double y = 0;
    float operator()(float x, double freq) {
        const double a = 1.0 - std::exp(-2.0 * kPi * freq / kRate);
        y += a * (x - y);
        return static_cast<float>(y);
    }
};

double Env(double t, double attack, double decay) {
    if (t < 0)
        return 0;
    return (t < attack ? t / attack : 1.0) * std::exp(-std::max(0.0, t - attack) / decay);
}

// A bell-like tone: a sine with a touch of FM, decaying.
void AddBell(Stereo& s, double start, double freq, double length, float gain, float pan) {
    const size_t from = static_cast<size_t>(start * kRate);
    for (size_t i = from; i < s.size() && i < from + static_cast<size_t>(length * kRate); ++i) {
        const double t = static_cast<double>(i - from) / kRate;
        const double mod = 1.4 * std::exp(-t / 0.08) * std::sin(2 * kPi * freq * 3.5 * t);
        const double v = (std::sin(2 * kPi * freq * t + mod) + 0.25 * std::sin(2 * kPi * freq * 2.0 * t)) *
                         Env(t, 0.002, length * 0.35);
        s.l[i] += static_cast<float>(v) * gain * (1.0f - 0.5f * pan);
        s.r[i] += static_cast<float>(v) * gain * (1.0f + 0.5f * pan);
    }
}

// ---------------------------------------------------------------------------------------------- effects

Stereo Click() {
    // A short, soft tap: a damped 1.8 kHz ping over a few milliseconds of filtered noise.
    Stereo s(static_cast<size_t>(0.06 * kRate));
    Noise noise(7);
    BandPass bp;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double ping = std::sin(2 * kPi * 1800 * t) * Env(t, 0.0008, 0.012);
        const double tick = bp(noise(), 4000, 1.2) * Env(t, 0.0003, 0.004);
        const float v = static_cast<float>(0.8 * ping + 1.5 * tick);
        s.l[i] = s.r[i] = v;
    }
    Finish(s, 0.5f);
    return s;
}

Stereo BuyCar() {
    // Bought: a bright rising arpeggio of bells, C major, ending on a held octave.
    Stereo s(static_cast<size_t>(1.2 * kRate));
    const double notes[] = {523.25, 659.25, 783.99, 1046.5};
    for (int i = 0; i < 4; ++i) AddBell(s, 0.07 * i, notes[i], 0.9 - 0.1 * i, 0.5f, -0.6f + 0.4f * i);
    AddBell(s, 0.28, 1568.0, 0.8, 0.25f, 0.0f);
    Finish(s, 0.7f);
    return s;
}

Stereo BuyColor() {
    // A spray of paint: a hiss that swells and fades, with a light sparkle at the end.
    Stereo s(static_cast<size_t>(0.7 * kRate));
    Noise nl(11), nr(12);
    BandPass bl, br;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double env = std::sin(kPi * std::min(1.0, t / 0.45)) * (t < 0.45 ? 1.0 : 0.0);
        const double f = 5000 + 2500 * t;
        s.l[i] = static_cast<float>(bl(nl(), f, 0.9) * env);
        s.r[i] = static_cast<float>(br(nr(), f * 1.05, 0.9) * env);
    }
    AddBell(s, 0.38, 2093.0, 0.3, 0.12f, 0.5f);
    AddBell(s, 0.44, 2637.0, 0.25, 0.10f, -0.5f);
    Finish(s, 0.55f);
    return s;
}

Stereo BuyUpgrade() {
    // More power: three ratchet clicks and a tone that climbs an octave, ending on a chord.
    Stereo s(static_cast<size_t>(0.9 * kRate));
    Noise noise(21);
    BandPass bp;
    double phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        double ratchet = 0;
        for (int k = 0; k < 3; ++k) ratchet += Env(t - 0.07 * k, 0.0005, 0.008);
        const double click = bp(noise(), 2500, 2.0) * ratchet * 1.6;
        const double f = 220.0 * std::pow(2.0, std::clamp((t - 0.15) / 0.35, 0.0, 1.0));
        phase += 2 * kPi * f / kRate;
        // A soft square: odd harmonics, falling off fast.
        const double tone = (std::sin(phase) + std::sin(3 * phase) / 5 + std::sin(5 * phase) / 12) *
                            (t > 0.15 ? Env(t - 0.15, 0.02, 0.3) : 0.0) * 0.5;
        s.l[i] = s.r[i] = static_cast<float>(click + tone);
    }
    AddBell(s, 0.5, 440.0, 0.4, 0.3f, -0.3f);
    AddBell(s, 0.5, 554.37, 0.4, 0.25f, 0.0f);
    AddBell(s, 0.5, 659.25, 0.4, 0.25f, 0.3f);
    Finish(s, 0.65f);
    return s;
}

Stereo Crash() {
    // The impact: a deep thump, a crunch of bent metal, then glass tinkling away.
    Stereo s(static_cast<size_t>(1.5 * kRate));
    Noise nl(31), nr(32), glass(33);
    LowPass ll, lr;
    BandPass ml, mr;
    double thump = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        thump += 2 * kPi * (45 + 60 * std::exp(-t / 0.05)) / kRate;
        const double body = std::sin(thump) * Env(t, 0.001, 0.18) * 1.2;
        const double crunchEnv = Env(t, 0.002, 0.12) + 0.3 * Env(t - 0.09, 0.002, 0.1);
        const float nL = nl(), nR = nr();
        const double crunchL = ll(nL, 1800 * std::exp(-t / 0.4) + 200) * crunchEnv * 2.5;
        const double crunchR = lr(nR, 1800 * std::exp(-t / 0.4) + 200) * crunchEnv * 2.5;
        // Metal: a few inharmonic rings.
        const double metal = (std::sin(2 * kPi * 370 * t) + 0.7 * std::sin(2 * kPi * 893 * t) +
                              0.5 * std::sin(2 * kPi * 1427 * t)) *
                             Env(t, 0.003, 0.25) * 0.25;
        const double metalL = ml(static_cast<float>(metal + 0.2 * nL * Env(t, 0.001, 0.05)), 1000, 0.7);
        const double metalR = mr(static_cast<float>(metal + 0.2 * nR * Env(t, 0.001, 0.05)), 1100, 0.7);
        s.l[i] = static_cast<float>(body + crunchL + metalL);
        s.r[i] = static_cast<float>(body + crunchR + metalR);
        (void)glass;
    }
    // Shards: short high pings scattered over the first second.
    Noise place(34);
    for (int k = 0; k < 14; ++k) {
        const double at = 0.08 + 0.9 * (place() * 0.5 + 0.5) * (place() * 0.5 + 0.5);
        AddBell(s, at, 2800 + 2500 * (place() * 0.5 + 0.5), 0.12, 0.06f, place());
    }
    Finish(s, 0.85f);
    return s;
}

Stereo Reward() {
    // Coins: two quick bright notes a fourth apart with a shimmer on top.
    Stereo s(static_cast<size_t>(0.9 * kRate));
    AddBell(s, 0.0, 987.77, 0.35, 0.45f, -0.2f);
    AddBell(s, 0.09, 1318.5, 0.7, 0.5f, 0.2f);
    for (int k = 0; k < 6; ++k)
        AddBell(s, 0.12 + 0.05 * k, 2637.0 * (1 + 0.06 * (k % 3)), 0.2, 0.08f, k % 2 ? 0.6f : -0.6f);
    Finish(s, 0.7f);
    return s;
}

Stereo NearMiss() {
    // A car rushing past close by: noise through a resonance that rises as it nears and falls away, moving
    // from one side to the other.
    Stereo s(static_cast<size_t>(0.55 * kRate));
    Noise nl(41), nr(42);
    BandPass bl, br, bl2, br2;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double u = t / 0.55;
        const double env = std::pow(std::sin(kPi * u), 2.0) * std::exp(-1.5 * u);
        const double f = 500 + 2200 * std::exp(-std::pow((u - 0.3) / 0.18, 2.0));
        const double pan = std::clamp(-1.0 + 2.4 * u, -1.0, 1.0);
        const float a = nl(), b = nr();
        const double vL = (bl(a, f, 1.6) + 0.6 * bl2(a, f * 0.5, 0.8)) * env;
        const double vR = (br(b, f, 1.6) + 0.6 * br2(b, f * 0.5, 0.8)) * env;
        s.l[i] = static_cast<float>(vL * (1.0 - 0.6 * pan));
        s.r[i] = static_cast<float>(vR * (1.0 + 0.6 * pan));
    }
    Finish(s, 0.7f);
    return s;
}

// ---------------------------------------------------------------------------------------------- music

struct Note {
    double beat;
    int channel, key, velocity;
    double length;  // beats
};

constexpr double kBpm = 120.0;
constexpr int kBars = 16;
constexpr int kBeats = kBars * 4;
constexpr long kBeatSamples = static_cast<long>(kRate * 60.0 / kBpm);
constexpr long kLoopSamples = kBeatSamples * kBeats;  // 32 s exactly

enum Channel { kBass = 0, kPad = 1, kArp = 2, kLead = 3, kDrums = 9 };
struct Voicing {
    int program, volume, reverb;
};
const Voicing kVoicing[4] = {{38, 100, 20}, {89, 78, 70}, {80, 58, 45}, {81, 84, 55}};

std::vector<Note> Score() {
    std::vector<Note> notes;
    // Am | F | C | G, four times.
    const int roots[4] = {45, 41, 48, 43};
    const int chords[4][4] = {{57, 60, 64, 69}, {53, 57, 60, 65}, {55, 60, 64, 67}, {55, 59, 62, 67}};
    for (int bar = 0; bar < kBars; ++bar) {
        const int c = bar % 4;
        const double b0 = bar * 4.0;
        // Bass: driving eighths with an octave jump.
        for (int e = 0; e < 8; ++e) {
            const int key = roots[c] + ((e == 3 || e == 7) ? 12 : 0);
            notes.push_back({b0 + e * 0.5, kBass, key, e % 2 ? 82 : 100, 0.42});
        }
        // Pad: the chord, held through the bar.
        for (int k = 0; k < 3; ++k) notes.push_back({b0, kPad, chords[c][k], 64, 4.0});
        // Arpeggio from the fifth bar on: sixteenths up and down the chord, an octave up.
        if (bar >= 4) {
            const int order[8] = {0, 1, 2, 3, 2, 1, 2, 3};
            for (int s = 0; s < 16; ++s)
                notes.push_back(
                    {b0 + s * 0.25, kArp, chords[c][order[s % 8]] + 12, s % 4 == 0 ? 70 : 52, 0.2});
        }
        // Drums: four on the floor, backbeat, off-beat hats; an open hat closing every other bar.
        for (int beat = 0; beat < 4; ++beat) {
            notes.push_back({b0 + beat, kDrums, 36, 112, 0.1});
            if (beat % 2 == 1 && !(bar == kBars - 1 && beat == 3))
                notes.push_back({b0 + beat, kDrums, 38, 96, 0.1});
            notes.push_back({b0 + beat + 0.5, kDrums, (bar % 2 && beat == 3) ? 46 : 42, 62, 0.1});
            if (bar >= 8)
                notes.push_back({b0 + beat + 0.25, kDrums, 42, 40, 0.1});
        }
        if (bar == 0 || bar == 8)
            notes.push_back({b0, kDrums, 49, 90, 1.0});
    }
    // The last bar's fill runs back into the top.
    for (int s = 0; s < 8; ++s) notes.push_back({kBeats - 2.0 + s * 0.25, kDrums, 38, 60 + s * 7, 0.1});

    // The lead: a phrase over bars 9-12 and its answer over 13-16.
    struct M {
        double beat;
        int key;
        double length;
    };
    const M lead[] = {
        {0, 76, 1},      {1, 81, 0.5},    {1.5, 83, 0.5},  {2, 84, 1},    {3, 83, 0.5},    {3.5, 81, 0.5},
        {4, 81, 1.5},    {5.5, 79, 0.5},  {6, 77, 1},      {7, 76, 1},    {8, 79, 1},      {9, 76, 0.5},
        {9.5, 79, 0.5},  {10, 84, 1.5},   {11.5, 83, 0.5}, {12, 83, 1},   {13, 86, 1},     {14, 83, 0.5},
        {14.5, 81, 0.5}, {15, 79, 1},     {16, 88, 1},     {17, 86, 0.5}, {17.5, 84, 0.5}, {18, 83, 0.5},
        {18.5, 84, 0.5}, {19, 81, 1},     {20, 84, 1},     {21, 81, 1},   {22, 77, 0.5},   {22.5, 79, 0.5},
        {23, 81, 1},     {24, 79, 0.5},   {24.5, 84, 0.5}, {25, 88, 1.5}, {26.5, 86, 0.5}, {27, 84, 1},
        {28, 83, 1.5},   {29.5, 86, 0.5}, {30, 83, 1},     {31, 79, 0.5}, {31.5, 81, 0.5},
    };
    for (const M& m : lead) notes.push_back({32.0 + m.beat, kLead, m.key, 92, m.length * 0.92});
    return notes;
}

// A standard MIDI file of the score (type 1: one track of tempo, one per channel), for anyone who wants to
// arrange it further.
void WriteMidi(const std::string& file, const std::vector<Note>& notes) {
    constexpr int kTicks = 480;
    const auto var = [](std::string& s, std::uint32_t v) {
        char buf[5];
        int n = 0;
        buf[n++] = static_cast<char>(v & 0x7f);
        while (v >>= 7) buf[n++] = static_cast<char>(0x80 | (v & 0x7f));
        while (n) s.push_back(buf[--n]);
    };
    const auto be = [](std::string& s, std::uint32_t v, int bytes) {
        for (int i = bytes - 1; i >= 0; --i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    struct Ev {
        long tick;
        int order;
        std::string bytes;
    };
    std::vector<std::vector<Ev>> tracks(1);
    tracks[0].push_back(
        {0, 0, std::string("\xff\x51\x03", 3) + std::string("\x07\xa1\x20", 3)});  // 500000 us
    const int channels[] = {kBass, kPad, kArp, kLead, kDrums};
    for (int ch : channels) {
        std::vector<Ev> t;
        if (ch != kDrums) {
            t.push_back({0, 0, {static_cast<char>(0xc0 | ch), static_cast<char>(kVoicing[ch].program)}});
            t.push_back({0, 0, {static_cast<char>(0xb0 | ch), 7, static_cast<char>(kVoicing[ch].volume)}});
            t.push_back({0, 0, {static_cast<char>(0xb0 | ch), 91, static_cast<char>(kVoicing[ch].reverb)}});
        }
        for (const Note& n : notes) {
            if (n.channel != ch)
                continue;
            const long on = std::lround(n.beat * kTicks), off = std::lround((n.beat + n.length) * kTicks);
            t.push_back(
                {on,
                 2,
                 {static_cast<char>(0x90 | ch), static_cast<char>(n.key), static_cast<char>(n.velocity)}});
            t.push_back({off, 1, {static_cast<char>(0x80 | ch), static_cast<char>(n.key), 0}});
        }
        tracks.push_back(std::move(t));
    }
    std::string smf = "MThd";
    be(smf, 6, 4);
    be(smf, 1, 2);
    be(smf, static_cast<std::uint32_t>(tracks.size()), 2);
    be(smf, kTicks, 2);
    for (auto& t : tracks) {
        std::stable_sort(t.begin(), t.end(), [](const Ev& a, const Ev& b) {
            return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
        });
        std::string body;
        long last = 0;
        for (const Ev& e : t) {
            var(body, static_cast<std::uint32_t>(e.tick - last));
            body += e.bytes;
            last = e.tick;
        }
        var(body, 0);
        body += std::string("\xff\x2f\x00", 3);
        smf += "MTrk";
        be(smf, static_cast<std::uint32_t>(body.size()), 4);
        smf += body;
    }
    std::ofstream(file, std::ios::binary) << smf;
}

// Renders the score twice in a row through the soundfont and keeps the second pass: its start carries the
// reverb and release tails of the first pass's end, so the loop joins without a seam.
Stereo RenderMusic(const std::vector<Note>& notes, const std::string& soundfont) {
    fluid_settings_t* settings = new_fluid_settings();
    fluid_settings_setnum(settings, "synth.sample-rate", kRate);
    fluid_settings_setnum(settings, "synth.gain", 0.4);
    fluid_settings_setint(settings, "synth.reverb.active", 1);
    fluid_settings_setint(settings, "synth.chorus.active", 1);
    fluid_synth_t* synth = new_fluid_synth(settings);
    if (fluid_synth_sfload(synth, soundfont.c_str(), 1) == FLUID_FAILED) {
        std::fprintf(stderr, "cannot load %s\n", soundfont.c_str());
        std::exit(1);
    }
    for (int ch = 0; ch < 4; ++ch) {
        fluid_synth_program_change(synth, ch, kVoicing[ch].program);
        fluid_synth_cc(synth, ch, 7, kVoicing[ch].volume);
        fluid_synth_cc(synth, ch, 91, kVoicing[ch].reverb);
    }
    struct Ev {
        long sample;
        bool on;
        int channel, key, velocity;
    };
    std::vector<Ev> events;
    for (int pass = 0; pass < 2; ++pass)
        for (const Note& n : notes) {
            const long at = pass * kLoopSamples + std::lround(n.beat * kBeatSamples);
            events.push_back({at, true, n.channel, n.key, n.velocity});
            events.push_back({at + std::lround(n.length * kBeatSamples), false, n.channel, n.key, 0});
        }
    // Offs before ons at the same sample, so a repeated key sounds again.
    std::stable_sort(events.begin(), events.end(), [](const Ev& a, const Ev& b) {
        return a.sample != b.sample ? a.sample < b.sample : !a.on && b.on;
    });
    Stereo all(static_cast<size_t>(2 * kLoopSamples));
    long at = 0;
    size_t next = 0;
    while (at < 2 * kLoopSamples) {
        while (next < events.size() && events[next].sample <= at) {
            const Ev& e = events[next++];
            if (e.on)
                fluid_synth_noteon(synth, e.channel, e.key, e.velocity);
            else
                fluid_synth_noteoff(synth, e.channel, e.key);
        }
        long until = 2 * kLoopSamples;
        if (next < events.size())
            until = std::min(until, events[next].sample);
        const int n = static_cast<int>(std::min<long>(until - at, 4096));
        if (n > 0)
            fluid_synth_write_float(synth, n, all.l.data() + at, 0, 1, all.r.data() + at, 0, 1);
        at += n;
    }
    delete_fluid_synth(synth);
    delete_fluid_settings(settings);
    Stereo loop(static_cast<size_t>(kLoopSamples));
    std::copy(all.l.begin() + kLoopSamples, all.l.end(), loop.l.begin());
    std::copy(all.r.begin() + kLoopSamples, all.r.end(), loop.r.begin());
    // Mastered to a steady level: the whole track to an RMS of -16 dB full scale, the few drum peaks above
    // 0.6 rounded off under 0.95 (sample by sample, so the loop's join stays as smooth as the rest).
    double sum = 0.0;
    for (size_t i = 0; i < loop.size(); ++i) sum += loop.l[i] * loop.l[i] + loop.r[i] * loop.r[i];
    const float gain =
        static_cast<float>(std::pow(10.0, -16.0 / 20.0) / std::sqrt(sum / (2.0 * loop.size())));
    const auto master = [gain](float x) {
        const float v = x * gain, a = std::abs(v);
        return a <= 0.6f ? v : std::copysign(0.6f + 0.35f * std::tanh((a - 0.6f) / 0.35f), v);
    };
    for (size_t i = 0; i < loop.size(); ++i) {
        loop.l[i] = master(loop.l[i]);
        loop.r[i] = master(loop.r[i]);
    }
    return loop;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string dir = argc > 1 ? argv[1] : "assets/audio";
    const std::string soundfont = argc > 2 ? argv[2] : "/usr/share/sounds/sf2/TimGM6mb.sf2";
    bool ok = true;
    ok &= WriteOgg(dir + "/click.ogg", Click(), 0.3f);
    ok &= WriteOgg(dir + "/buy_car.ogg", BuyCar(), 0.3f);
    ok &= WriteOgg(dir + "/buy_color.ogg", BuyColor(), 0.3f);
    ok &= WriteOgg(dir + "/buy_upgrade.ogg", BuyUpgrade(), 0.3f);
    ok &= WriteOgg(dir + "/crash.ogg", Crash(), 0.3f);
    ok &= WriteOgg(dir + "/reward.ogg", Reward(), 0.3f);
    ok &= WriteOgg(dir + "/near_miss.ogg", NearMiss(), 0.3f);
    const std::vector<Note> score = Score();
    WriteMidi(dir + "/main_menu.mid", score);
    ok &= WriteOgg(dir + "/main_menu.ogg", RenderMusic(score, soundfont), 0.0f);
    return ok ? 0 : 1;
}
