"""The art families of Handhold, one module each; assets/make_art.py runs them all."""
