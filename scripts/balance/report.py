#!/usr/bin/env python3
"""Reads the bot's events and writes the balance report's data, its gnuplot script and its page.

Usage: report.py EVENTS_DIR OUT_DIR GAMES SEED...  (EVENTS_DIR holds STRATEGY-SEED.jsonl files)
A game runs from PLAY to the game over the bot does not continue from; its time counts from PLAY.
"""
import html
import json
import pathlib
import statistics
import sys
from collections import Counter, defaultdict

STRATEGIES = ["built-in", "random-aim", "random-skills", "still"]
STRATEGY_TEXT = {
    "built-in": "the built-in player: aims at the cube nearest the wall, picks skills by preference",
    "random-aim": "aims anywhere (a new direction every half second), picks skills by preference",
    "random-skills": "aims as the built-in player does, picks a card at random",
    "still": "never touches the field: only presses the buttons and picks skills",
}
LANES = range(1, 8)
CUBE_KINDS = ["Cube", "KingMobCube", "TimeStopCube", "BombCube"]
CUBE_TEXT = {"Cube": "cube", "KingMobCube": "boss", "TimeStopCube": "time stop", "BombCube": "bomb"}


def read_games(events_dir):
    """{strategy: [game]} where a game is its list of events."""
    games = defaultdict(list)
    for path in sorted(pathlib.Path(events_dir).glob("*.jsonl")):
        strategy = path.stem.rsplit("-", 1)[0]
        by_number = defaultdict(list)
        for line in path.read_text().splitlines():
            if line.strip():
                event = json.loads(line)
                by_number[event["game"]].append(event)
        for number in sorted(by_number):
            events = by_number[number]
            # A game the run's limit cut before its end is not counted.
            if any(e["event"] == "end" and not e["continues"] for e in events):
                games[strategy].append(events)
    return games


def final_end(game):
    return [e for e in game if e["event"] == "end" and not e["continues"]][-1]


def median(values):
    return statistics.median(values) if values else float("nan")


def write_table(path, header, rows):
    with open(path, "w") as out:
        out.write("\t".join(header) + "\n")
        for row in rows:
            out.write("\t".join(str(v) for v in row) + "\n")


def wave_distribution(games, out):
    top = max((final_end(g)["wave"] for gs in games.values() for g in gs), default=1)
    width = max(1, (top + 19) // 20)  # about twenty bins
    bins = list(range(0, top + width, width))
    rows = []
    for low in bins:
        row = [f"{low}-{low + width - 1}"]
        for s in STRATEGIES:
            row.append(sum(1 for g in games.get(s, []) if low <= final_end(g)["wave"] < low + width))
        rows.append(row)
    write_table(out / "waves.dat", ["waves"] + STRATEGIES, rows)


def boss_times(games, out):
    rows = []
    waves = sorted({e["wave"] for gs in games.values() for g in gs for e in g if e["event"] == "boss"})
    for wave in waves[:20]:
        row = [wave]
        for s in STRATEGIES:
            times = [e["t"] for g in games.get(s, []) for e in g if e["event"] == "boss" and e["wave"] == wave]
            row.append(f"{median(times):.1f}" if len(times) >= 3 else "NaN")
        rows.append(row)
    write_table(out / "boss-times.dat", ["boss wave"] + STRATEGIES, rows)


def skill_gaps(games, out):
    """The median time from PLAY to the n-th skill choice."""
    rows = []
    for n in range(1, 21):
        row = [n]
        for s in STRATEGIES:
            times = []
            for g in games.get(s, []):
                picks = [e["t"] for e in g if e["event"] == "skills"]
                if len(picks) >= n:
                    times.append(picks[n - 1])
            row.append(f"{median(times):.1f}" if len(times) >= 3 else "NaN")
        rows.append(row)
    write_table(out / "skill-times.dat", ["choice"] + STRATEGIES, rows)


def skills_offered_taken(games, out):
    offered, taken = Counter(), Counter()
    for gs in games.values():
        for g in gs:
            for e in g:
                if e["event"] == "skills":
                    offered.update(e["offered"])
                    taken[e["taken"]] += 1
    names = sorted(offered, key=lambda n: -offered[n])
    write_table(out / "skills.dat", ["skill", "offered", "taken"],
                [[n, offered[n], taken[n]] for n in names])
    return names


def skill_effect(games, names, out):
    """Among the random picker's games (its choices do not follow the game's state), the mean wave
    reached by games that took the skill against those that did not."""
    sample = games.get("random-skills", [])
    rows = []
    for name in names:
        took = [final_end(g)["wave"] for g in sample if name in final_end(g)["skills"]]
        not_took = [final_end(g)["wave"] for g in sample if name not in final_end(g)["skills"]]
        if len(took) >= 3 and len(not_took) >= 3:
            rows.append([name, f"{statistics.mean(took) - statistics.mean(not_took):.1f}", len(took)])
    rows.sort(key=lambda r: -float(r[1]))
    write_table(out / "skill-effect.dat", ["skill", "wave difference", "games taking it"], rows)
    return rows


def end_lanes(games, out):
    rows = []
    for lane in LANES:
        row = [lane]
        for kind in CUBE_KINDS:
            row.append(sum(1 for gs in games.values() for g in gs for e in g
                           if e["event"] == "end" and e["lane"] == lane and e["cube"] == kind))
        rows.append(row)
    write_table(out / "end-lanes.dat", ["lane"] + CUBE_KINDS, rows)


def wave_durations(games, out):
    durations = {s: defaultdict(list) for s in STRATEGIES}
    for s in STRATEGIES:
        for g in games.get(s, []):
            waves = [e for e in g if e["event"] == "wave"]
            for a, b in zip(waves, waves[1:]):
                if b["wave"] == a["wave"] + 1:
                    durations[s][a["wave"]].append(b["t"] - a["t"])
    top = max((w for d in durations.values() for w in d), default=1)
    rows = []
    for wave in range(1, top + 1):
        row = [wave]
        for s in STRATEGIES:
            values = durations[s].get(wave, [])
            row.append(f"{median(values):.1f}" if len(values) >= 3 else "NaN")
        rows.append(row)
    write_table(out / "wave-durations.dat", ["wave"] + STRATEGIES, rows)


def summary(games):
    rows = []
    for s in STRATEGIES:
        gs = games.get(s, [])
        if not gs:
            continue
        reached = [final_end(g)["wave"] for g in gs]
        first_boss = [next(e["t"] for e in g if e["event"] == "boss") for g in gs
                      if any(e["event"] == "boss" for e in g)]
        lengths = [final_end(g)["t"] for g in gs]
        choices = [sum(1 for e in g if e["event"] == "skills") for g in gs]
        gaps = []
        for g in gs:
            picks = [e["t"] for e in g if e["event"] == "skills"]
            gaps += [b - a for a, b in zip(picks, picks[1:])]
        continued = sum(1 for g in gs if any(e["event"] == "end" and e["continues"] for e in g))
        rows.append({
            "strategy": s, "games": len(gs), "median wave": median(reached),
            "best wave": max(reached), "median length (s)": round(median(lengths)),
            "first boss (s)": round(median(first_boss), 1) if first_boss else "none",
            "skill choices a game": round(statistics.mean(choices), 1),
            "median gap between choices (s)": round(median(gaps), 1) if gaps else "none",
            "games continued": continued,
        })
    return rows


FIGURES = [
    ("waves", "Waves reached", "How far the games go: the wave reached at the game over the bot "
     "did not continue from, per strategy."),
    ("boss-times", "Time to each boss", "The median time from PLAY until each boss appears."),
    ("skill-times", "Time to each skill choice", "The median time from PLAY to the n-th skill "
     "choice: the flat stretches are the waits a player has between choices."),
    ("skills", "Skills offered and taken", "How often each skill is on a card and how often it is "
     "picked, over every strategy's games."),
    ("skill-effect", "What a skill is worth", "Among the games of the random picker, the mean wave "
     "reached by games that took the skill minus that of games that did not."),
    ("end-lanes", "Where games end", "The lane (1 to 7, from the left) of the cube at the front "
     "when the game ended, by the kind of cube."),
    ("wave-durations", "How long each wave takes", "The median seconds from the start of a wave "
     "to the start of the next, per strategy."),
]

GNUPLOT = r'''# Drawn by scripts/balance.sh from the .dat files beside this script.
set datafile separator "\t"
set datafile missing "NaN"
set key outside right top
set grid ytics lc rgb "#dddddd"
set style line 1 lc rgb "#2f6bff" lw 2 pt 7 ps 0.6
set style line 2 lc rgb "#e8437a" lw 2 pt 7 ps 0.6
set style line 3 lc rgb "#17a589" lw 2 pt 7 ps 0.6
set style line 4 lc rgb "#9b9b9b" lw 2 pt 7 ps 0.6
do for [format in "pngcairo svg"] {
  ext = format eq "svg" ? ".svg" : ".png"
  if (format eq "svg") { set terminal svg size 900,480 dynamic font "DejaVu Sans,12" background "white" }
  else { set terminal pngcairo size 900,480 font "DejaVu Sans,11" }

  set output "waves".ext
  set title "Waves reached"
  set style data histograms
  set style histogram clustered gap 1
  set style fill solid 0.85 border -1
  set xtics rotate by -45 nomirror
  set xlabel "wave reached"
  set ylabel "games"
  plot for [i=2:5] "waves.dat" using i:xtic(1) title columnhead(i) ls (i-1)
  set xtics norotate

  set output "skills".ext
  set title "Skills offered and taken (all strategies)"
  set xtics rotate by -45
  set xlabel ""
  set ylabel "times"
  plot "skills.dat" using 2:xtic(1) title "offered" lc rgb "#9fb8ff", "" using 3 title "taken" lc rgb "#2f6bff"
  set xtics norotate

  set output "skill-effect".ext
  set title "Mean wave reached with the skill minus without (random skill picker)"
  set xtics rotate by -45
  set ylabel "waves"
  plot "skill-effect.dat" using 2:xtic(1) notitle lc rgb "#17a589"
  set xtics norotate

  set output "end-lanes".ext
  set title "The lane of the cube that ended the game (all strategies)"
  set style histogram rowstacked
  set xlabel "lane, from the left"
  set ylabel "game overs"
  plot "end-lanes.dat" using 2:xtic(1) title "cube" lc rgb "#e8437a", "" using 3 title "boss" lc rgb "#7d3cff", \
       "" using 4 title "time stop" lc rgb "#22b8e6", "" using 5 title "bomb" lc rgb "#f39c12"

  set style data linespoints
  set output "boss-times".ext
  set title "Time from PLAY to each boss (median)"
  set xlabel "boss wave"
  set ylabel "seconds"
  plot for [i=2:5] "boss-times.dat" using 1:i title columnhead(i) ls (i-1)

  set output "skill-times".ext
  set title "Time from PLAY to each skill choice (median)"
  set xlabel "skill choice"
  set ylabel "seconds"
  plot for [i=2:5] "skill-times.dat" using 1:i title columnhead(i) ls (i-1)

  set output "wave-durations".ext
  set title "Seconds each wave takes (median)"
  set xlabel "wave"
  set ylabel "seconds"
  plot for [i=2:5] "wave-durations.dat" using 1:i title columnhead(i) ls (i-1)
  unset output
}
'''


def write_page(out, games_asked, seeds, rows):
    cells = lambda r: "".join(f"<td>{html.escape(str(v))}</td>" for v in r.values())
    table = ("<table><tr>" + "".join(f"<th>{html.escape(k)}</th>" for k in rows[0]) + "</tr>"
             + "".join(f"<tr>{cells(r)}</tr>" for r in rows) + "</table>") if rows else ""
    strategies = "".join(f"<li><b>{s}</b>: {html.escape(t)}</li>" for s, t in STRATEGY_TEXT.items())
    figures = "".join(
        f'<h2>{html.escape(title)}</h2><p>{html.escape(text)}</p>'
        f'<a href="{name}.svg"><img src="{name}.png" alt="{html.escape(title)}"></a>'
        for name, title, text in FIGURES)
    (out / "index.html").write_text(f"""<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><title>Glimmerfort balance report</title>
<style>body{{font-family:sans-serif;max-width:960px;margin:2em auto;color:#222}}
table{{border-collapse:collapse}}td,th{{border:1px solid #ccc;padding:4px 8px;text-align:right}}
th{{background:#eef}}img{{max-width:100%}}</style></head><body>
<h1>Glimmerfort balance report</h1>
<p>{games_asked} games a strategy over the seeds {html.escape(" ".join(seeds))}, played by
<code>bash scripts/balance.sh {games_asked} {html.escape(" ".join(seeds))}</code>. A game runs
from PLAY to the game over the bot does not continue from (each bot continues once a game, as
the panel offers); times are game time from PLAY.</p>
<ul>{strategies}</ul>
{table}
{figures}
</body></html>
""")


def main():
    events_dir, out = sys.argv[1], pathlib.Path(sys.argv[2])
    games_asked, seeds = sys.argv[3], sys.argv[4:]
    games = read_games(events_dir)
    if not any(games.values()):
        sys.exit("balance: the bot wrote no whole game")
    wave_distribution(games, out)
    boss_times(games, out)
    skill_gaps(games, out)
    names = skills_offered_taken(games, out)
    skill_effect(games, names, out)
    end_lanes(games, out)
    wave_durations(games, out)
    rows = summary(games)
    (out / "figures.gp").write_text(GNUPLOT)
    (out / "summary.json").write_text(json.dumps(rows, indent=1) + "\n")
    write_page(out, games_asked, seeds, rows)
    for r in rows:
        print("  ".join(f"{k}: {v}" for k, v in r.items()))


if __name__ == "__main__":
    main()
