/*
 * Builds the live operator graph from a blob in a single forward pass. The constructor consumes
 * the optional loading screen, read() continues where the same reader stopped, and precalculate()
 * then executes the roots, so the calls must come in that order. Both graphs pass through the same
 * steps on a Section: create the tree, insert the links, then resolve parameter links and check
 * the finished graph. The flags loading_, done_ and precalculating_, together with currentRoot_,
 * feed progressFraction(), which the callback may ask between steps.
 */
#include "project/project_loader.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

#include "graph/array_operator.h"
#include "graph/float_operator.h"
#include "graph/graph_walks.h"
#include "graph/blob_reader.h"
#include "project/factory.h"
#include "project/precalculation_jobs.h"
#include "project/walk_limits.h"

namespace zf {

// The operators of one numbered section (the loading screen or the main project).
struct ProjectLoader::Section {
    std::vector<std::unique_ptr<Operator>>& operators;
    ItemTable& items;
    std::vector<Operator*>& roots;
    // Starts with a dummy entry because the item table starts with a null one, so the same index
    // fits both.
    std::vector<std::size_t> offsets = {0}; // item index -> where its node starts
};

namespace {

// Names an operator for an error message. The scan starts at 1 because entry 0 is null. Following
// change receivers can lead to an operator that is not in the table, hence the fallback wording.
std::string describeItem(const ItemTable& items, Operator* op)
{
    for (std::size_t i = 1; i < items.size(); ++i)
        if (items[i] == op)
            return "item " + std::to_string(i) + " (" + findType(op->getTypeId())->name + ")";
    return std::string("a parameter (") + findType(op->getTypeId())->name + ")";
}

// Invalidation follows the outputs (and an adapter set's adapters) and never stops, so the
// graph must be acyclic. Links can close a cycle; this finds one (depth first, without
// recursion) and rejects it.
void rejectCycles(const ItemTable& items, const std::vector<std::size_t>& offsets)
{
    enum State { Unseen, Open, Done };
    // operator[] inserts a zero value for an operator not met before, and that is Unseen as long
    // as Unseen stays the first enumerator.
    std::unordered_map<Operator*, State> state;
    struct Frame {
        Operator* op;
        std::vector<Operator*> next;
        std::size_t at = 0;
    };
    for (std::size_t start = 1; start < items.size(); ++start) {
        if (state[items[start]] != Unseen)
            continue;
        std::vector<Frame> stack = {{items[start], changeReceivers(*items[start])}};
        state[items[start]] = Open;
        while (!stack.empty()) {
            Frame& top = stack.back();
            // Every receiver has been explored without meeting an open operator. Done lets later
            // searches pass over this one, so each operator is expanded once however many paths
            // lead to it.
            if (top.at == top.next.size()) {
                state[top.op] = Done;
                stack.pop_back();
                continue;
            }
            // The index advances before the push_back below, which may move the frames and
            // invalidate `top`. `s` stays valid, since an unordered_map keeps references to its
            // elements through a rehash.
            Operator* out = top.next[top.at++];
            State& s = state[out];
            // Open means the operator is on the current stack, so a path has led back to it: with
            // 1 -> 2 -> 3 -> 1, item 1 is still Open when 3 is expanded. Meeting a Done operator
            // is just a shared branch. The offset reported is that of the item the search began
            // at, which need not be on the cycle itself.
            if (s == Open)
                BlobReader::failAt(offsets[start], "the links make a cycle: " + describeItem(items, out) +
                                                       " depends on itself");
            if (s == Unseen) {
                s = Open;
                stack.push_back({out, changeReceivers(*out)});
            }
        }
    }
}

} // namespace

Project::Project() : context(std::make_unique<DemoContext>()) {}

Project::~Project()
{
    // The clips point into the operators, which go before the context.
    context->tracks.clear();
}

// Reads the loading screen straight away, so a malformed one throws from the constructor, before
// read() is called.
ProjectLoader::ProjectLoader(std::span<const std::uint8_t> blob, const DemoSettings& settings, Progress progress)
    : blob_(blob),
      in_(std::make_unique<BlobReader>(blob)),
      settings_(settings),
      progress_(std::move(progress)),
      project_(std::make_unique<Project>())
{
    project_->context->setResolution(settings.width, settings.height);
    readLoadingScreen();
}

ProjectLoader::~ProjectLoader() = default;

void ProjectLoader::progress() const
{
    if (progress_)
        progress_(*this);
}

void ProjectLoader::readLoadingScreen()
{
    if (!blob::readLoadingScreenMarker(*in_))
        return;
    DemoContext& context = *project_->context;
    const DemoContext::Scope scope(context);
    // A count rather than an iterator, since loading operators can add receivers and so invalidate
    // iterators.
    const std::size_t receiversBefore = context.timeReceivers.size();

    // This table is needed just while links are resolved, so it is local; the operators themselves
    // are owned by the project.
    ItemTable items(1, nullptr);
    std::vector<Operator*> roots;
    Section section{project_->loadingOperators, items, roots};
    readSubtree(section, nullptr, 1);
    readLinks(section);
    resolveAllLinks(section);
    if (roots.empty())
        in_->fail("the loading-screen graph has no root");
    project_->loadingRoot = roots.front();
    // Nodes are numbered parent first, so the first root is item 1 and offsets[1] is where it
    // starts.
    rejectUnboundedRootWalks({{roots.front(), section.offsets[1]}}, items);

    // The receivers created by the loading screen are driven by the progress fraction,
    // not by the music time.
    auto first = context.timeReceivers.begin() + static_cast<std::ptrdiff_t>(receiversBefore);
    project_->loadingReceivers.assign(first, context.timeReceivers.end());
    context.timeReceivers.erase(first, context.timeReceivers.end());
}

void ProjectLoader::buildProject(bool withPrecalculation)
{
    read();
    if (withPrecalculation) {
        precalculate();
        return;
    }
    loading_ = false;
    done_ = true;
    progress();
}

void ProjectLoader::precalculate()
{
    precalculateRoots();
    loading_ = false;
    // Set before the callback, so that its last call sees a fraction of 1.
    done_ = true;
    progress();
}

void ProjectLoader::read()
{
    const DemoContext::Scope scope(*project_->context);
    progress();
    const std::size_t start = in_->position();
    total_ = in_->readInt32();
    project_->declaredLength = total_;
    loading_ = true;
    done_ = false;
    precalculating_ = false;

    project_->items.assign(1, nullptr);
    Section section{project_->operators, project_->items, project_->roots};
    readSubtree(section, nullptr, 1);
    progress();
    readLinks(section);
    progress();
    resolveAllLinks(section);
    progress();
    std::vector<Track> tracks;
    readTimeline(tracks);
    readSettingBindings();
    progress();

    blob::expectEnd(*in_);
    // The reader's position counts from the start of the blob, so the declared length must include
    // the loading screen. A mismatch is merely a warning because no read depends on the field; it
    // scales the progress bar.
    if (total_ != static_cast<std::int32_t>(in_->position()))
        project_->warnings.push_back("the length field at byte " + std::to_string(start) + " says " +
                                     std::to_string(total_) + " bytes, but the project ends at byte " +
                                     std::to_string(in_->position()));

    // Comes after every step that can reject the blob, so a failed read leaves the context's
    // timeline as it was.
    project_->context->tracks = std::move(tracks);
}

// Reads a node count, then each node followed directly by its own children. Items are therefore
// numbered parent first: a root with two children followed by a second root gives 1, 2, 3 and 4.
// Links, clips and bindings refer to these numbers.
void ProjectLoader::readSubtree(Section& section, Operator* parent, int depth)
{
    const std::int32_t n = blob::readNodeCount(*in_);
    for (std::int32_t i = 0; i < n; ++i) {
        const std::size_t at = in_->position();
        const std::int32_t typeId = in_->readInt32();
        // The null entry makes size() one more than the operators read so far, so exactly
        // maxOperatorsPerSection of them are accepted.
        if (static_cast<int>(section.items.size()) > maxOperatorsPerSection)
            BlobReader::failAt(at, "more than " + std::to_string(maxOperatorsPerSection) +
                                       " operators in one section");
        if (depth > blob::maxNodeDepth)
            BlobReader::failAt(at, "nodes nest more than " + std::to_string(blob::maxNodeDepth) + " deep");
        std::unique_ptr<Operator> op = createOperator(typeId);
        if (!op) {
            const TypeInfo* type = findType(typeId);
            if (type && typeId >= firstNodeTypeId)
                BlobReader::failAt(at, "type id " + std::to_string(typeId) + " (" + type->name +
                                           ") is not supported: this build lacks that class");
            BlobReader::failAt(at, "unknown type id " + std::to_string(typeId));
        }
        Operator* raw = op.get();
        section.items.push_back(raw);
        section.offsets.push_back(at);
        section.operators.push_back(std::move(op));
        raw->load(*in_);
        if (parent) {
            connect(*raw, *parent);
        } else {
            section.roots.push_back(raw);
            progress();
        }
        readSubtree(section, raw, depth + 1);
    }
}

// Runs once the whole tree exists, so a link may name an item that comes later in the blob. The
// source index lies 4 bytes after the target index, which lets an error point at the one that is
// wrong.
void ProjectLoader::readLinks(Section& section)
{
    blob::readLinks(*in_, [&](const blob::LinkRecord& link) {
        Operator& t = lookupItem(section.items, link.target, link.offset, "a link's target");
        Operator& s = lookupItem(section.items, link.source, link.offset + 4, "a link's source");
        insertInput(t, static_cast<std::size_t>(link.position), s);
    });
}

void ProjectLoader::resolveAllLinks(Section& section)
{
    // Parameter links are resolved before the checks because they too can close a cycle.
    for (Operator* op : section.items)
        if (op)
            op->resolveLinks(section.items);
    rejectCycles(section.items, section.offsets);
    rejectUnboundedOutputWalks(section.items, section.offsets);
}

void ProjectLoader::readTimeline(std::vector<Track>& tracks)
{
    Track track;
    std::vector<WalkRoot> roots;
    auto onClip = [&](const blob::ClipRecord& r) {
        Clip clip;
        clip.root = &lookupItem(project_->items, r.root, r.at, "a clip's root");
        clip.start = fixed24Value(r.start);
        clip.end = fixed24Value(r.end);
        clip.offset = fixed24Value(r.offset);
        clip.scale = fixed24Value(r.scale);
        roots.push_back({clip.root, r.at});
        track.push_back(std::move(clip));
    };
    blob::readTimeline(*in_, onClip, [&] {
        tracks.push_back(std::move(track));
        // A moved-from vector has no specified content; clearing it gives the next track an empty
        // start.
        track.clear();
        progress();
    });
    // The receiver walks go once per path: bounded first.
    rejectUnboundedRootWalks(roots, project_->items);
    for (Track& t : tracks)
        for (Clip& clip : t)
            clip.collectReceivers();
}

void ProjectLoader::readSettingBindings()
{
    // Filled in step with settingBindings, so an error about entry i can name the byte it was read
    // from.
    std::vector<std::size_t> offsets;
    for (const blob::BindingRecord& binding : blob::readSettingBindings(*in_)) {
        offsets.push_back(binding.offset);
        project_->settingBindings.push_back(binding.index);
    }

    // Entries 0 to 4 receive the dialog's choices as values; entry 5 receives the music.
    const float values[5] = {static_cast<float>(settings_.samples), settings_.aspectRatio,
                             settings_.msLinear ? 1.0f : 0.0f, static_cast<float>(settings_.quality),
                             settings_.vertexTextures ? 1.0f : 0.0f};
    for (int i = 0; i < 5; ++i) {
        Operator& op = lookupItem(project_->items, project_->settingBindings[i], offsets[i], "a setting binding");
        if (!op.asFloat())
            BlobReader::failAt(offsets[i], "setting binding " + std::to_string(i) + " names item " +
                                               std::to_string(project_->settingBindings[i]) + " (" +
                                               findType(op.getTypeId())->name + "), expected a float operator");
        op.asFloat()->setValue(values[i]);
    }
    Operator& spectrum = lookupItem(project_->items, project_->settingBindings[5], offsets[5], "a setting binding");
    if (!spectrum.asArray())
        BlobReader::failAt(offsets[5], "setting binding 5 names item " + std::to_string(project_->settingBindings[5]) +
                                           " (" + findType(spectrum.getTypeId())->name +
                                           "), expected an array operator");
    project_->spectrumOperator = spectrum.asArray();
}

void ProjectLoader::precalculateRoots()
{
    project_->context->setTime(0.0f);
    precalculating_ = true;
    // With jobs, each root waits for its own work before it executes. Without them, execute() does
    // all the computing on this thread.
    std::optional<PrecalculationJobs> jobs;
    if (parallelPrecalculation_)
        jobs.emplace(project_->roots);
    for (std::size_t i = 0; i < project_->roots.size(); ++i) {
        currentRoot_ = i;
        progress();
        if (jobs)
            jobs->waitForRoot(i);
        project_->roots[i]->execute();
    }
}

// Reading fills the first 0.3 of the bar and precalculation the other 0.7. Halfway through a
// 1000-byte blob the result is 500 * 0.3 / 1000 = 0.15; at root index 2 of 4, with the blob fully
// read, it is 2 * 0.7 / 4 + 0.3 = 0.65. It stays 0 until read() has begun, also while the loading
// screen is being read.
float ProjectLoader::progressFraction() const
{
    if (done_)
        return 1.0f;
    if (!loading_)
        return 0.0f;
    // 0.3f and 0.7f are single-precision constants widened to double.
    float r = total_ != 0 ? static_cast<float>(static_cast<double>(in_->position()) * 0.3f / total_) : 0.0f;
    if (precalculating_)
        r = static_cast<float>(static_cast<double>(currentRoot_) * 0.7f / project_->roots.size() + r);
    // A full bar is reserved for done_. A length field smaller than the real size can push the sum
    // to 1 or beyond.
    if (r >= 1.0f)
        r = 0.99999f;
    return r;
}

} // namespace zf
