#include "project/precalculation_jobs.h"

#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "graph/graph_walks.h"
#include "graph/operator.h"
#include "graph/task_scheduler.h"
#include "graph/type_ids.h"

namespace zf {

namespace {

enum class Kind { Job, Value, MainThreadOnly };

// What an operator is, before looking at its sources.
Kind ownKind(Operator& op)
{
    const TypeInfo* type = findType(op.getTypeId());
    if (!type || op.keepsState())
        return Kind::MainThreadOnly;
    const Family family = familyOf(*type);
    if (drawsWithGl(family))
        return Kind::MainThreadOnly;
    return isCpuFamily(family) ? Kind::Job : Kind::Value;
}

struct Visit {
    Kind kind;
    std::size_t root;
    std::vector<Operator*> sources; // valueSources, taken once
    bool finished = false;
    std::size_t job = 0; // index into the job list, for jobs
};

// Every operator under the roots, sources before readers, with what it may be: a job needs
// sources that are jobs or values, a value needs values.
class Classifier {
public:
    std::unordered_map<Operator*, Visit> visits;
    std::vector<Operator*> order;

    void walk(Operator* root, std::size_t rootIndex)
    {
        if (visits.count(root))
            return;
        struct Frame {
            Operator* op;
            Visit* visit; // map nodes stay where they are while others are added
            std::size_t next = 0;
        };
        std::vector<Frame> stack;
        auto enter = [&](Operator* op) {
            Visit& visit = visits.emplace(op, Visit{ownKind(*op), rootIndex, valueSources(*op)}).first->second;
            stack.push_back({op, &visit});
        };
        enter(root);
        while (!stack.empty()) {
            Frame& top = stack.back();
            if (top.next < top.visit->sources.size()) {
                Operator* source = top.visit->sources[top.next++];
                auto found = visits.find(source);
                if (found == visits.end())
                    enter(source);
                else if (!found->second.finished) // a cycle: leave it to the main thread
                    top.visit->kind = Kind::MainThreadOnly;
                continue;
            }
            finish(*top.visit);
            order.push_back(top.op);
            stack.pop_back();
        }
    }

private:
    void finish(Visit& visit)
    {
        visit.finished = true;
        for (Operator* source : visit.sources) {
            const Kind s = visits.at(source).kind;
            const bool fine = s == Kind::Value || (s == Kind::Job && visit.kind == Kind::Job);
            if (!fine)
                visit.kind = Kind::MainThreadOnly;
        }
    }
};

} // namespace

PrecalculationJobs::PrecalculationJobs(std::span<Operator* const> roots)
{
    Classifier graph;
    for (std::size_t i = 0; i < roots.size(); ++i)
        graph.walk(roots[i], i);

    // The values the jobs read, readers first, then computed sources first.
    std::vector<Operator*> valuesRead;
    std::unordered_set<Operator*> read;
    for (auto op = graph.order.rbegin(); op != graph.order.rend(); ++op) {
        const Visit& visit = graph.visits.at(*op);
        if (visit.kind != Kind::Job && !(visit.kind == Kind::Value && read.count(*op)))
            continue;
        for (Operator* source : visit.sources)
            if (graph.visits.at(source).kind == Kind::Value && read.insert(source).second)
                valuesRead.push_back(source);
    }
    for (auto op = valuesRead.rbegin(); op != valuesRead.rend(); ++op)
        if ((*op)->isDirty())
            (*op)->execute();

    // The jobs, in the order of the walk: whatever a job reads comes before it.
    std::size_t count = 0;
    for (Operator* op : graph.order)
        if (Visit& visit = graph.visits.at(op); visit.kind == Kind::Job)
            visit.job = count++;
    jobs_ = std::vector<Job>(count);
    groups_.resize(roots.size());
    for (Operator* op : graph.order) {
        const Visit& visit = graph.visits.at(op);
        if (visit.kind != Kind::Job)
            continue;
        Job& job = jobs_[visit.job];
        job.op = op;
        job.root = visit.root;
        if (!groups_[job.root])
            groups_[job.root] = std::make_unique<TaskGroup>();
        for (Operator* source : visit.sources) {
            const Visit& s = graph.visits.at(source);
            if (s.kind == Kind::Job) {
                jobs_[s.job].readers.push_back(visit.job);
                job.waitingFor.fetch_add(1, std::memory_order_relaxed);
            }
        }
    }
    // Which jobs are ready is decided before the first starts: once one runs, it may finish
    // and start its readers itself.
    std::vector<std::size_t> ready;
    for (std::size_t i = 0; i < jobs_.size(); ++i)
        if (jobs_[i].waitingFor.load(std::memory_order_relaxed) == 0)
            ready.push_back(i);
    for (std::size_t i : ready)
        start(i);
}

PrecalculationJobs::~PrecalculationJobs()
{
    for (auto& group : groups_)
        if (group)
            try {
                group->wait();
            } catch (...) {
                // The exception reached whoever waited for the root; nothing more to do here.
            }
}

void PrecalculationJobs::start(std::size_t index)
{
    Job& job = jobs_[index];
    groups_[job.root]->run([this, index] {
        Job& self = jobs_[index];
        if (self.op->isDirty())
            self.op->execute();
        // A reader is under the same root as this job or a later one, so its group is
        // waited for after this one.
        for (std::size_t reader : self.readers)
            if (jobs_[reader].waitingFor.fetch_sub(1, std::memory_order_acq_rel) == 1)
                start(reader);
    });
}

void PrecalculationJobs::waitForRoot(std::size_t root)
{
    for (; waitedUpTo_ <= root && waitedUpTo_ < groups_.size(); ++waitedUpTo_)
        if (groups_[waitedUpTo_])
            groups_[waitedUpTo_]->wait();
}

} // namespace zf
