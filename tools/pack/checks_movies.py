"""Every movie the game plays decodes whole, has a picture and a sound track, and lasts as long
as the pack says."""
import json
import shutil
import subprocess
from concurrent.futures import ThreadPoolExecutor

import packdata as P


def probe(path):
    out = subprocess.run(["ffprobe", "-v", "error", "-show_entries", "format=duration:stream=codec_type",
                          "-of", "json", path], capture_output=True, text=True)
    if out.returncode != 0:
        return None
    return json.loads(out.stdout)


def check(ch):
    if not shutil.which("ffprobe") or not shutil.which("ffmpeg"):
        ch.fail("movies", "ffprobe and ffmpeg are needed to check the movies")
        return
    movies = ["%s/%s" % (folder, movie) for movie, folder in sorted(P.MOVIES.items())]

    def examine(rel):
        path = ch.path(rel)
        whole = subprocess.run(["ffmpeg", "-v", "error", "-i", path, "-f", "null", "-"], capture_output=True, text=True)
        return probe(path), whole

    with ThreadPoolExecutor(max_workers=len(movies)) as pool:
        results = list(pool.map(examine, movies))
    for rel, (info, whole) in zip(movies, results):
        if info is None:
            ch.fail("movies", "%s is not a movie" % rel)
            continue
        kinds = sorted(s.get("codec_type", "") for s in info.get("streams", []))
        if "video" not in kinds or "audio" not in kinds:
            ch.fail("movies", "%s needs a picture and a sound track (has %s)" % (rel, kinds))
        seconds = float(info.get("format", {}).get("duration", 0) or 0)
        if abs(seconds - P.MOVIE_SECONDS) > 0.05:
            ch.fail("movies", "%s lasts %.3f s, not %s s" % (rel, seconds, P.MOVIE_SECONDS))
        if whole.returncode != 0 or whole.stderr.strip():
            ch.fail("movies", "%s does not decode whole: %s" % (rel, whole.stderr.strip()[:200]))
